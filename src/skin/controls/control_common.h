#pragma once
// What every control kind shares: the property names, finding a control's window record and its own record,
// chaining to the replaced procedure, the shared measurements (font, client area, border kind, class) and
// hover tracking.
#include <windows.h>

#include <string>

#include "skin/controls/control_records.h"
#include "skin/skin_properties.h"

struct SkinWindowRecord;

// Control properties, besides "Hw_FuID", "Hw_lbID" and "Hw_hProc" (skin_properties.h).
constexpr char kPropTextColour[] = "Kj_Ztys";
constexpr char kPropDisabledTextColour[] = "Kj_Jzzts";
constexpr char kPropBrush[] = "Kj_dxjb";
constexpr char kPropBrushBitmap[] = "Kj_wtjb";
constexpr char kPropBackColour[] = "Kj_bjys";
constexpr char kPropBackAlpha[] = "Kj_bjystmd";
constexpr char kPropOwnBackground[] = "Zqk_Szqk";
constexpr char kPropOwnBackColour[] = "Zqk_bjs";
constexpr char kPropOwnBackAlpha[] = "Zqk_bjstmd";
constexpr char kPropCompanion[] = "Zqk_gljb";
constexpr char kPropComposeOnContainer[] = "Zqk_LbID";
constexpr char kPropOverlayOwner[] = "Mngd_zct";
constexpr char kPropTickAnimation[] = "Xzk_dhxg";
constexpr char kPropTreeOption[] = "Sxk_Tpzsy";
constexpr char kPropImageBoxAncestor[] = "Mb_zpf";
// Toolbars carry the three links under their own names.
constexpr char kPropBarParentIndex[] = "Kj_FuID";
constexpr char kPropBarIndex[] = "Kj_lbID";
constexpr char kPropBarPreviousProc[] = "Kj_hProc";
// Image boxes.
constexpr char kPropImageBoxEntry[] = "Wxk_LBID";
constexpr char kPropImageBoxScene[] = "Wxk_Cj";
constexpr char kPropImageBoxWithChildren[] = "Wxk_Zpf";
constexpr char kPropImageBoxPreviousProc[] = "Wxk_hProc";

constexpr COLORREF kDisabledTextColour = 0x606060;

// Kinds of the hot control (the window record's hotKind).
enum HotKind { kHotButton = 0, kHotEdit = 1, kHotTrackbar = 2, kHotCombo = 3, kHotList = 4, kHotUpDown = 8,
               kHotHeader = 9 };

// The class name, at most 255 characters.
std::string ClassOf(HWND window);
bool ClassIs(HWND window, const char* name);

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

// The replaced procedure ("Hw_hProc", or "Kj_hProc" for toolbars) and the call that passes a message on.
LRESULT ChainToPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ChainTo(WNDPROC previous, HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Installs `procedure` on the control; gives the procedure it replaced.
WNDPROC SubclassControl(HWND control, WNDPROC procedure);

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
