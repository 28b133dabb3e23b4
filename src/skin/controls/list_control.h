#pragma once
// The procedure the list-type controls share (list boxes and combo-box lists, list views, tree views,
// IP-address controls, date-time pickers): the rows are painted into a memory DC prefilled with the skin behind
// the control, and the skin adds a thin translucent frame and the scroll overlays. What differs by kind is in
// the kind's own file and reaches this procedure through its ListKind, chosen once at set-up.
#include <windows.h>

#include <optional>

// One kind of list-type control.
struct ListKind {
  const char* className;
  // Draws the rows into `image` (client coordinates; the skin and the fill are already in it). `background`
  // holds the same picture without the rows when the kind keeps one, else null; `hot` is the control's hover
  // state when the paint began.
  void (*paintRows)(HWND list, HDC image, HDC background, bool hot);
  bool framed;           // a frame when the control has a border; a combo box's drop list never has one
  bool keepsBackground;  // the rows need the picture without them (`background` above)
};

// The kinds, one per file: list_box.cpp, list_view.cpp, tree_view.cpp, ip_address.cpp, date_time.cpp.
extern const ListKind kListBoxKind;
extern const ListKind kComboListKind;
extern const ListKind kListViewKind;
extern const ListKind kTreeViewKind;
extern const ListKind kIpAddressKind;
extern const ListKind kDateTimeKind;

// The kind of a list-type control by its class; list boxes' for a class none of them has.
const ListKind* ListKindOf(HWND list);

// The rows the control draws itself: it paints into the image it is handed (list boxes, list views).
void PaintRowsByControl(HWND list, HDC image, HDC background, bool hot);

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// The border; states not given come from the record.
void PaintListFrame(HWND list, std::optional<int> hot = std::nullopt, std::optional<int> focused = std::nullopt);

// Marks the list for a full repaint of its rows at its next WM_PAINT.
void MarkListChanged(HWND list);
