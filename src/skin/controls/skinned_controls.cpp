// The control painters' side of the hooks the window engine calls.
#include "skin/controls/skinned_controls.h"

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include "skin/control_hooks.h"
#include "skin/controls/button.h"
#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_setup.h"
#include "skin/controls/image_box.h"
#include "skin/controls/list_control.h"
#include "skin/controls/scroll_overlay.h"
#include "skin/skin_engine.h"

namespace {

// A record can outlast its window, so the handle is checked with the system as well as for null.
template <typename T>
bool IsLive(const T& record) {
  return record->handle != nullptr && IsWindow(record->handle);
}

// A property of zero means the window does not carry that tag, so only existing tags are rewritten
// and untagged windows stay untagged. When a window moves from index 3 to 2, a child tagged 3
// becomes 2. Returning TRUE keeps the enumeration going.
BOOL CALLBACK RenumberChild(HWND child, LPARAM newIndex) {
  // Image boxes take their index from their own walk up the windows (RenumberImageBoxes).
  if (GetIntProp(child, kPropImageBoxEntry) != 0) return TRUE;
  if (GetIntProp(child, kPropParentIndex) != 0) SetIntProp(child, kPropParentIndex, newIndex);
  if (GetIntProp(child, kPropBarParentIndex) != 0) SetIntProp(child, kPropBarParentIndex, newIndex);
  return TRUE;
}

void OnReleaseWindow(SkinWindowRecord& record) {
  for (const auto& edit : ListsOf(record).edits) {
    if (edit->handle != nullptr) DropControlBrush(edit->handle);
  }
}

// EnumChildWindows also descends into children of children, so controls nested in containers are
// reached without a recursion here.
void OnRenumberControls(SkinWindowRecord& record, int newIndex) {
  // Every tagged window below the skinned one: controls, overlays, headers, toolbars, transparent children.
  EnumChildWindows(record.hwnd, RenumberChild, newIndex);
}

// Returns true only when the button was painted here. Owner-drawn items of other types, and
// buttons without a record, are left to whoever else handles the message.
bool OnDrawItem(int, const DRAWITEMSTRUCT* item) {
  if (item == nullptr || item->CtlType != ODT_BUTTON) return false;
  if (FindControlRecord(item->hwndItem, &ControlLists::buttons) == nullptr) return false;
  PaintPushButton(item->hwndItem, item->hDC, item->itemState, item->rcItem);
  return true;
}

HBRUSH OnControlColour(int, UINT message, HDC dc, HWND child) {
  if (!ControlsSkinnedAndTranslucent() || child == nullptr) return nullptr;
  // Tested before the parent checks below, which are meant for controls on the window itself and
  // would turn a combo box's drop-down list away.
  if (message == WM_CTLCOLORLISTBOX && IsDropDownList(child)) return AnswerDropDownListColour(child, dc);
  // Only the window's own skinned children; an edit inside a combo box is its combo box's to answer.
  if (GetIntProp(child, kPropParentIndex) < 1 || ClassIs(GetParent(child), "ComboBox")) return nullptr;
  if (message == WM_CTLCOLORBTN) {
    SetTextColor(dc, static_cast<COLORREF>(GetIntProp(child, kPropTextColour)));
    SetBkMode(dc, TRANSPARENT);
    // A null brush paints no background, so what already lies behind the button's text stays
    // visible.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  }
  return AnswerControlColour(child, dc);
}

void OnPaintScrollOverlay(HWND control, bool vertical) {
  if (vertical) {
    PaintVScroll(control, kScrollNone);
  } else {
    PaintHScroll(control, kScrollNone);
  }
}

// Looks the edit up in the lists of the given window only. An overlay is repainted only while the
// edit has the matching bar.
void OnEditChanged(int windowIndex, HWND edit) {
  SkinWindowRecord* window = RecordAt(windowIndex);
  if (window == nullptr) return;
  EditRecord* record = ListsOf(*window).edits.At(ListsOf(*window).edits.Find(edit));
  if (record == nullptr) return;
  const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
  if (record->vOverlay != nullptr && (style & WS_VSCROLL)) PaintVScroll(edit, kScrollNone);
  if (record->hOverlay != nullptr && (style & WS_HSCROLL)) PaintHScroll(edit, kScrollNone);
}

// Invalidates the controls by kind and paints nothing itself. Lists, combo boxes and edits are
// erased as well, the remaining kinds are not.
void OnRepaintControls(int windowIndex) {
  SkinWindowRecord* window = RecordAt(windowIndex);
  if (window == nullptr) return;
  ControlLists& c = ListsOf(*window);
  // Only direct children of the window pass; a control inside a container is skipped.
  auto onWindow = [window](HWND control) { return IsWindow(control) && GetParent(control) == window->hwnd; };
  for (const auto& list : c.lists) {
    if (!IsLive(list) || !onWindow(list->handle)) continue;
    // Set before the invalidation, so the mark is already there when the list's paint message
    // arrives.
    list->changed = 1;
    InvalidateRect(list->handle, nullptr, TRUE);
    // Invalidating a list does not reliably reach its child windows, such as a list view's header,
    // so the visible ones are invalidated one by one.
    for (HWND child = GetWindow(list->handle, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsWindowVisible(child)) InvalidateRect(child, nullptr, TRUE);
    }
  }
  for (const auto& combo : c.combos) {
    if (IsLive(combo) && onWindow(combo->handle)) InvalidateRect(combo->handle, nullptr, TRUE);
  }
  for (const auto& edit : c.edits) {
    if (IsLive(edit) && onWindow(edit->handle)) InvalidateRect(edit->handle, nullptr, TRUE);
  }
  // Generic because each list holds its own record type; only the handle is needed.
  auto withoutErase = [&onWindow](const auto& list) {
    for (const auto& record : list) {
      if (IsLive(record) && onWindow(record->handle)) InvalidateRect(record->handle, nullptr, FALSE);
    }
  };
  withoutErase(c.buttons);
  withoutErase(c.trackbars);
  withoutErase(c.progressBars);
  withoutErase(c.upDowns);
}

// Narrower than OnRepaintControls: only visible list views are marked and redrawn, with no test of
// their parent.
void OnRestoreLists(int windowIndex) {
  SkinWindowRecord* window = RecordAt(windowIndex);
  if (window == nullptr) return;
  for (const auto& list : ListsOf(*window).lists) {
    if (!IsLive(list) || !IsWindowVisible(list->handle) || list->kind != &kListViewKind) continue;
    list->changed = 1;
    InvalidateRect(list->handle, nullptr, TRUE);
  }
}

// With `containersOnly` just the container marks are set and the rest is left alone. Otherwise
// toolbars are invalidated, lists are marked without being invalidated, and the image boxes are
// refreshed.
void OnInvalidateCaches(int windowIndex, HWND, bool containersOnly) {
  SkinWindowRecord* window = RecordAt(windowIndex);
  if (window == nullptr) return;
  for (const auto& container : ListsOf(*window).containers) container->changed = 1;
  if (containersOnly) return;
  for (const auto& bar : ListsOf(*window).bars) {
    if (IsLive(bar)) InvalidateRect(bar->handle, nullptr, FALSE);
  }
  for (const auto& list : ListsOf(*window).lists) list->changed = 1;
  RefreshImageBoxesOf(windowIndex);
}

// Covers lists and edits, whereas OnReleaseWindow goes through the edits only. The handle is
// checked for null but not for a living window, so the brush of a control already destroyed is
// dropped too.
void OnDropBrushes(int windowIndex) {
  SkinWindowRecord* window = RecordAt(windowIndex);
  if (window == nullptr) return;
  for (const auto& list : ListsOf(*window).lists) {
    if (list->handle != nullptr) DropControlBrush(list->handle);
  }
  for (const auto& edit : ListsOf(*window).edits) {
    if (edit->handle != nullptr) DropControlBrush(edit->handle);
  }
}

// Ends the life of the lists and the records they own; no pointer obtained from FindControlRecord
// or FindOverlaySlots may be used afterwards.
void OnDeleteLists(ControlLists* lists) { delete lists; }

}  // namespace

void StartSkinnedControls() {
  ControlHooks hooks;
  hooks.skinChildren = SkinChildControls;
  hooks.releaseWindow = OnReleaseWindow;
  hooks.renumberControls = OnRenumberControls;
  hooks.renumberImageBoxes = RenumberImageBoxes;
  hooks.drawItem = OnDrawItem;
  hooks.controlColour = OnControlColour;
  hooks.paintScrollOverlay = OnPaintScrollOverlay;
  hooks.editChanged = OnEditChanged;
  hooks.repaintControls = OnRepaintControls;
  hooks.restoreLists = OnRestoreLists;
  hooks.invalidateCaches = OnInvalidateCaches;
  hooks.dropBrushes = OnDropBrushes;
  hooks.forgetDropDownLists = ForgetDropDownLists;
  hooks.deleteLists = OnDeleteLists;
  SetControlHooks(hooks);
}
