#pragma once
// What every control kind shares: finding a control's window record and its own record,
// chaining to the replaced procedure, the shared measurements (font, client area, border kind, class) and
// hover tracking.
#include <windows.h>

#include <string>

#include "skin/controls/control_records.h"
#include "skin/skin_properties.h"
#include "skin/window_basics.h"

struct SkinWindowRecord;

constexpr COLORREF kDisabledTextColour = 0x606060;

// Kinds of the hot control (the window record's hotKind).
enum HotKind { kHotButton = 0, kHotEdit = 1, kHotTrackbar = 2, kHotCombo = 3, kHotList = 4, kHotUpDown = 8,
               kHotHeader = 9 };

// The record index of the window itself when it is skinned, else of its nearest skinned ancestor (owners
// included); 0 when none.
int WindowIndexOf(HWND window);

struct ControlFontInfo {
  std::wstring name;
  float size = 12;
  int style = 0;  // GDI+ FontStyle bits
};
// Face, size and style of the control's font; "宋体" 12 regular when it has none.
ControlFontInfo ControlFont(HWND control);

// The client rectangle in window coordinates.
RECT ClientRectInWindow(HWND control);
// The window rectangle moved to (0, 0).
RECT WindowRectAtOrigin(HWND control);

// 1 for WS_BORDER, 2 for a three-dimensional edge, 0 for none.
int BorderKind(HWND control);

// The skinned window record a control belongs to ("Hw_FuID"), null when it has none.
SkinWindowRecord* OwnerRecord(HWND control);

// Passes a message on to the replaced procedure ("Hw_hProc", or "Kj_hProc" for toolbars).
LRESULT ChainToPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// WM_WINDOWPOSCHANGING of any skinned control: the container it sits in repaints its panel in full, unless
// that parent is an image box.
void MarkContainerForRepaint(HWND control);

// Asks for WM_MOUSELEAVE.
void TrackMouseLeave(HWND control, DWORD extraFlags = 0);

// The hover step of a mouse move: sets mouseId, and gives true when the control must repaint hot because
// another control (or another kind) was hot; then makes it the hot one.
bool BecomeHot(SkinWindowRecord& record, HWND control, int kind);

bool ControlsTranslucent();
bool ControlsSkinnedAndTranslucent();

// The control lists a skinned window's record holds; made at the first call.
ControlLists& ListsOf(SkinWindowRecord& record);

// The control lists of the window a control belongs to, null when it belongs to none.
ControlLists* ControlListsOf(HWND control);

// The control's own record in one of its window's lists ("Hw_lbID"), null when the indices do not lead to it.
template <typename T>
T* FindControlRecord(HWND control, ControlList<T> ControlLists::*list) {
  ControlLists* lists = ControlListsOf(control);
  if (lists == nullptr) return nullptr;
  T* record = (lists->*list).At(static_cast<int>(GetIntProp(control, kPropWindowIndex)));
  return record != nullptr && record->handle == control ? record : nullptr;
}
