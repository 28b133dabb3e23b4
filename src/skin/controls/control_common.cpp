/*
 * Leads from a control's handle to the records kept for it, and supplies the font, measurements
 * and hover state that the control painters share. Window properties on the control hold the index
 * of its skinned window; OwnerRecord turns that into the window's record, and ControlListsOf goes
 * on from there to the lists of controls. WindowIndexOf does not use those properties but climbs
 * the window hierarchy instead.
 */
#include "skin/controls/control_common.h"

#include <gdiplus.h>

#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"

using namespace Gdiplus::DllExports;

namespace {

constexpr wchar_t kDefaultFontName[] = L"\x5B8B\x4F53";  // 宋体
constexpr float kDefaultFontSize = 12;

}  // namespace

int WindowIndexOf(HWND window) {
  for (HWND w = window; w != nullptr;) {
    const int index = FindWindowRecord(w);
    if (index > 0) return index;
    const bool child = (GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) != 0;
    // A child steps to its parent and any other window to its owner, so a button in a dialog leads
    // to the dialog and then to the window that owns the dialog. The climb ends at a window
    // without an owner.
    w = child ? GetAncestor(w, GA_PARENT) : GetWindow(w, GW_OWNER);
  }
  return 0;
}

ControlFontInfo ControlFont(HWND control) {
  ControlFontInfo info;
  info.name = kDefaultFontName;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW logfont = {};
  // A control that uses the system font answers WM_GETFONT with null and gets the defaults.
  if (font == nullptr || GetObjectW(font, sizeof logfont, &logfont) == 0) return info;
  ScopedGetDC screen(nullptr);
  Gdiplus::GpFont* gpFont = nullptr;
  if (screen.Get() == nullptr || GdipCreateFontFromLogfontW(screen.Get(), &logfont, &gpFont) != Gdiplus::Ok) {
    // GDI+ knows no family of that face; the face name itself still names the font.
    if (logfont.lfFaceName[0] != 0) {
      info.name = logfont.lfFaceName;
      // A LOGFONT height may be negative, so its sign is dropped: -16 gives 16, and 0 gives the
      // default 12.
      info.size = logfont.lfHeight != 0 ? static_cast<float>(logfont.lfHeight < 0 ? -logfont.lfHeight : logfont.lfHeight)
                                        : kDefaultFontSize;
      info.style = (logfont.lfWeight >= FW_BOLD ? Gdiplus::FontStyleBold : 0) |
                   (logfont.lfItalic ? Gdiplus::FontStyleItalic : 0);
    }
    return info;
  }
  Gdiplus::GpFontFamily* family = nullptr;
  WCHAR name[LF_FACESIZE] = {};
  if (GdipGetFamily(gpFont, &family) == Gdiplus::Ok && family != nullptr) {
    GdipGetFamilyName(family, name, LANG_NEUTRAL);
    GdipDeleteFontFamily(family);
  }
  Gdiplus::REAL size = 0;
  INT style = 0;
  GdipGetFontSize(gpFont, &size);
  GdipGetFontStyle(gpFont, &style);
  // Freed before the name is tested, so the early return below does not leak the font.
  GdipDeleteFont(gpFont);
  if (name[0] == 0) return info;
  info.name = name;
  info.size = size > 0 ? size : kDefaultFontSize;
  info.style = style;
  return info;
}

RECT ClientRectInWindow(HWND control) {
  // Measured, not derived from equal borders: scroll bars need not be 17 pixels wide.
  RECT window = {}, client = {};
  GetWindowRect(control, &window);
  GetClientRect(control, &client);
  POINT origin = {0, 0};
  ClientToScreen(control, &origin);
  // The offset is the distance between the two screen origins: a window at (100, 100) whose client
  // area starts at (102, 102) gives 2 and 2, and a client width of 200 then ends at 202.
  const LONG left = origin.x - window.left, top = origin.y - window.top;
  return {left, top, left + client.right, top + client.bottom};
}

RECT WindowRectAtOrigin(HWND control) {
  RECT window = {};
  GetWindowRect(control, &window);
  return {0, 0, window.right - window.left, window.bottom - window.top};
}

int BorderKind(HWND control) {
  // WS_BORDER is tested first, so a control with both kinds of border counts as 1.
  if (GetWindowLongPtrW(control, GWL_STYLE) & WS_BORDER) return 1;
  if (GetWindowLongPtrW(control, GWL_EXSTYLE) & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME)) return 2;
  return 0;
}

SkinWindowRecord* OwnerRecord(HWND control) {
  INT_PTR index = GetIntProp(control, kPropParentIndex);
  // Controls without the first property may carry the bar's one instead; ChainToPrevious falls
  // back in the same way.
  if (index == 0) index = GetIntProp(control, kPropBarParentIndex);
  return RecordAt(static_cast<int>(index));
}

ControlLists& ListsOf(SkinWindowRecord& record) {
  if (!record.controls) record.controls.reset(new ControlLists());
  return *record.controls;
}

ControlLists* ControlListsOf(HWND control) {
  SkinWindowRecord* record = OwnerRecord(control);
  return record != nullptr ? &ListsOf(*record) : nullptr;
}

LRESULT ChainToPrevious(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR previous = GetIntProp(control, kPropPreviousProc);
  if (previous == 0) previous = GetIntProp(control, kPropBarPreviousProc);
  return ChainTo(reinterpret_cast<WNDPROC>(previous), control, message, wParam, lParam);
}

void MarkContainerForRepaint(HWND control) {
  HWND parent = GetParent(control);
  if (parent == nullptr || GetIntProp(parent, kPropImageBoxEntry) != 0) return;
  ControlLists* lists = ControlListsOf(control);
  if (lists == nullptr) return;
  // Only sets the flag and invalidates nothing: the container repaints in full at its next
  // WM_PAINT, even during a drag.
  if (ContainerRecord* container = lists->containers.At(lists->containers.Find(parent))) container->changed = 1;
}

void TrackMouseLeave(HWND control, DWORD extraFlags) {
  // Windows drops the request once WM_MOUSELEAVE has been sent, so it has to be made again when
  // the mouse returns.
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | extraFlags, control, HOVER_DEFAULT};
  TrackMouseEvent(&track);
}

bool BecomeHot(SkinWindowRecord& record, HWND control, int kind) {
  record.mouseId = static_cast<int>(GetIntProp(control, kPropWindowIndex));
  // Must be worked out before the hot fields are overwritten. The kind counts as well because
  // indices are positions within one kind's list: going from button 3 to edit 3 keeps the id but
  // still needs a repaint.
  const bool repaint = record.hotId != record.mouseId || record.hotKind != kind;
  record.hotId = record.mouseId;
  record.hotKind = kind;
  return repaint;
}

bool ControlsTranslucent() { return Skin().translucentControls == 1; }

bool ControlsSkinnedAndTranslucent() { return Skin().controlsSkinned == 1 && Skin().translucentControls == 1; }
