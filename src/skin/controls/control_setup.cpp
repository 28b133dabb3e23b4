/*
 * Puts the skin's window procedures in front of those of standard controls and records what the
 * painters need to know about each. SkinChildControls runs one set-up routine per control type
 * over a parent's direct children; a routine adds a record to the window's lists, tags the control
 * with properties and replaces its procedure. SkinContainer does this for a container and calls
 * SkinChildControls for what is inside it, and a toolbar with children leads back into
 * SkinContainer, so nesting is followed by recursion. The routine for transparent children must
 * come last, since it takes what the others left.
 */
#include "skin/controls/control_setup.h"

#include <commctrl.h>

#include <vector>

#include "skin/controls/button.h"
#include "skin/controls/combo_box.h"
#include "skin/controls/container.h"
#include "skin/controls/control_common.h"
#include "skin/controls/edit_box.h"
#include "skin/controls/header.h"
#include "skin/controls/list_control.h"
#include "skin/controls/progress_bar.h"
#include "skin/controls/scroll_overlay.h"
#include "skin/controls/toolbar.h"
#include "skin/controls/trackbar.h"
#include "skin/controls/transparent_child.h"
#include "skin/controls/up_down.h"
#include "skin/skin_engine.h"

namespace {

constexpr LONG_PTR kSortAscending = 0x10;  // LVS_SORTASCENDING
constexpr LONG_PTR kRemovedListExStyles = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | 0x188;

// The direct children of `parent` of one class, in z-order.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
  // Handles are gathered before the caller touches any of them, so windows created or restyled
  // during set-up cannot disturb the search. Window class names match without regard to case.
  std::vector<HWND> found;
  for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child != nullptr;
       child = FindWindowExW(parent, child, className, nullptr)) {
    found.push_back(child);
  }
  return found;
}

LONG_PTR StyleOf(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }

// Takes a slot (the placeholder when it is the only, unused one), tags the control and puts `procedure` in
// front of the control's own.
template <typename T>
T* Register(ControlList<T>& list, HWND control, int windowIndex, WNDPROC procedure) {
  // The old procedure must be read before the swap; read afterwards it would be the new one, which
  // would then forward to itself. The properties are written first as well, because messages can
  // reach the new procedure as soon as it is in place. kPropWindowIndex holds the control's slot
  // in its list, kPropParentIndex the index of the skinned window. The returned pointer survives
  // later additions, since the list holds records by pointer. An existing record for the control
  // is not looked for here.
  const int slot = list.Add(control);
  T* record = list.At(slot);
  record->previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  SetIntProp(control, kPropPreviousProc, reinterpret_cast<INT_PTR>(record->previousProc));
  SetIntProp(control, kPropWindowIndex, slot);
  SetIntProp(control, kPropParentIndex, windowIndex);
  ReplaceWindowProc(control, procedure);
  return record;
}

// Text starts black (0). With disabledColour false the property for disabled text is left as it
// was.
void SetTextColours(HWND control, bool disabledColour = true) {
  SetIntProp(control, kPropTextColour, 0);
  if (disabledColour) SetIntProp(control, kPropDisabledTextColour, kDisabledTextColour);
}

void SetUpPushButtons(int index, HWND parent, ControlLists& lists) {
  for (HWND button : ChildrenOfClass(parent, L"BUTTON")) {
    const LONG_PTR style = StyleOf(button);
    // The low style bits hold the button type. Plain and default push buttons (0 and 1) pass;
    // check boxes (2, 3) and group boxes (7) fail on 0x2, radio and three-state buttons (4, 5, 6)
    // on 0x4, and automatic radio buttons (9) on the 0x9 test.
    if ((style & 0x2) || (style & 0x4) || (style & 0x9) == 0x9 || (style | 0xB) == style) continue;
    if (lists.buttons.Find(button) != 0) continue;
    ButtonRecord* record = Register(lists.buttons, button, index, ButtonProc);
    record->kind = kPushButton;
    record->text = WindowText(button);
    const ControlFontInfo font = ControlFont(button);
    record->fontName = font.name;
    record->fontSize = font.size;
    record->fontStyle = font.style;
    record->imageIndex = -1;
    SetIntProp(button, kPropDisabledTextColour, kDisabledTextColour);
    // Owner-drawn from now on: the window above receives WM_DRAWITEM for it.
    SetWindowLongPtrW(button, GWL_STYLE, StyleOf(button) | BS_OWNERDRAW);
  }
}

void SetUpCheckBoxes(int index, HWND parent, ControlLists& lists) {
  for (HWND button : ChildrenOfClass(parent, L"BUTTON")) {
    const LONG_PTR style = StyleOf(button);
    const bool autoRadio = (style & 0x9) == 0x9 && !(style & 0x2) && !(style & 0x4);
    const bool checkBox = (style & 0x2) && !(style & 0x4);
    // An owner-drawn button has type 0xB, which contains 0x2 but not 0x4 and would otherwise pass
    // as a check box. This also covers the push buttons that SetUpPushButtons has just made
    // owner-drawn.
    if ((!autoRadio && !checkBox) || (style | 0xB) == style) continue;
    if (lists.buttons.Find(button) != 0) continue;
    ButtonRecord* record = Register(lists.buttons, button, index, ButtonProc);
    record->kind = autoRadio ? kRadioButton : kCheckBox;
    record->text = WindowText(button);
    const ControlFontInfo font = ControlFont(button);
    record->fontName = font.name;
    record->fontSize = font.size;
    record->fontStyle = font.style;
    // The record starts from the state the control already has, so a box ticked before set-up is
    // also painted ticked.
    record->checked = static_cast<int>(SendMessageW(button, BM_GETCHECK, 0, 0));
    if (checkBox) SetIntProp(button, kPropTickAnimation, 1);
    SetIntProp(button, kPropDisabledTextColour, kDisabledTextColour);
  }
}

// An overlay is made just for the scroll bars the edit has now, and it starts visible if the edit
// itself is. RegisterList differs in making both overlays regardless.
void RegisterEdit(int index, HWND edit, ControlLists& lists, bool disabledColour) {
  const LONG_PTR style = StyleOf(edit);
  const bool visible = (style & WS_VISIBLE) != 0;
  EditRecord* record = Register(lists.edits, edit, index, EditProc);
  if (style & WS_VSCROLL) record->vOverlay = CreateScrollOverlay(edit, true, visible);
  if (style & WS_HSCROLL) record->hOverlay = CreateScrollOverlay(edit, false, visible);
  SetTextColours(edit, disabledColour);
}

void SetUpEdits(int index, HWND parent, ControlLists& lists) {
  for (HWND edit : ChildrenOfClass(parent, L"Edit")) {
    if (lists.edits.Find(edit) != 0) continue;
    RegisterEdit(index, edit, lists, true);
  }
}

void SetUpCombos(int index, HWND parent, ControlLists& lists) {
  for (HWND combo : ChildrenOfClass(parent, L"ComboBox")) {
    const LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected. Otherwise the selected item's text is sent
    // back to the combo as its window text, before ComboProc is installed, so these messages do
    // not pass through it.
    if (selection >= 0) {
      const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0);
      if (length >= 0) {
        // The length leaves out the terminating null: 5 characters need a buffer of 6. The check
        // above keeps the -1 of a failed query from becoming a buffer size.
        std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text.data()));
        SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
      }
    }
    Register(lists.combos, combo, index, ComboProc);
    HWND edit = ComboEditOf(combo);
    // The inner edit is a child of the combo, so SetUpEdits, which looks at the parent's direct
    // children, does not find it. It is taken here when controls are translucent, and without
    // scroll overlays.
    if (edit != nullptr && Skin().translucentControls == 1) {
      Register(lists.edits, edit, index, EditProc);
      SetIntProp(edit, kPropTextColour, 0);
      SetIntProp(combo, kPropDisabledTextColour, kDisabledTextColour);
    }
  }
}

void SetUpTrackbars(int index, HWND parent, ControlLists& lists) {
  for (HWND trackbar : ChildrenOfClass(parent, TRACKBAR_CLASSW)) Register(lists.trackbars, trackbar, index, TrackbarProc);
}

void SetUpProgressBars(int index, HWND parent, ControlLists& lists) {
  for (HWND progress : ChildrenOfClass(parent, PROGRESS_CLASSW)) {
    ProgressRecord* record = Register(lists.progressBars, progress, index, ProgressProc);
    // Orientation comes from the style at set-up, and the bar starts in the skin's accent colour.
    record->vertical = (StyleOf(progress) & PBS_VERTICAL) ? 1 : 0;
    record->barColour = Skin().accentColour;
  }
}

void RegisterList(int index, HWND list, ControlLists& lists) {
  const LONG_PTR style = StyleOf(list);
  const bool visible = (style & WS_VISIBLE) != 0;
  ListRecord* record = Register(lists.lists, list, index, ListProc);
  record->kind = ListKindOf(list);
  record->changed = 1;
  // Both overlays at once: a bar that appears later is covered as soon as the overlays follow it.
  record->vOverlay = CreateScrollOverlay(list, true, visible && (style & WS_VSCROLL));
  // An overlay shows at once just when the control is visible and has the bar: a visible list with
  // WS_VSCROLL alone gets a shown vertical and a hidden horizontal overlay.
  record->hOverlay = CreateScrollOverlay(list, false, visible && (style & WS_HSCROLL));
}

// Six sorts of control share ListRecord and ListProc, and the kind chosen in RegisterList tells
// them apart. Order matters within each loop: styles and colours that must hold from the start are
// set before registration, while tree views fill in further fields of the finished record.
void SetUpLists(int index, HWND parent, ControlLists& lists) {
  for (HWND combo : ChildrenOfClass(parent, L"ComboBox")) {
    // The list is found here when it is a child window of the combo, as in a simple combo box. The
    // list of a drop-down combo is not its child, so the search gives null and the combo is passed
    // over.
    HWND inner = FindWindowExW(combo, nullptr, L"ComboLBox", nullptr);
    if (inner == nullptr || (StyleOf(inner) & LBS_OWNERDRAWFIXED)) continue;
    SetWindowLongPtrW(inner, GWL_STYLE, StyleOf(inner) & ~static_cast<LONG_PTR>(WS_BORDER));
    SetWindowLongPtrW(inner, GWL_EXSTYLE, GetWindowLongPtrW(inner, GWL_EXSTYLE) & ~kRemovedListExStyles);
    RegisterList(index, inner, lists);
  }
  for (HWND list : ChildrenOfClass(parent, L"ListBox")) RegisterList(index, list, lists);
  for (HWND list : ChildrenOfClass(parent, WC_LISTVIEWW)) {
    if (StyleOf(list) & kSortAscending) continue;
    // CLR_NONE stops the list view from filling behind item text, which would otherwise leave
    // opaque patches on the translucent background.
    if (Skin().translucentControls == 1) SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(CLR_NONE));
    RegisterList(index, list, lists);
  }
  for (HWND tree : ChildrenOfClass(parent, WC_TREEVIEWW)) {
    SendMessageW(tree, TVM_SETLINECOLOR, 0, 0x808080);
    RegisterList(index, tree, lists);
    // Add gives out the last slot, so Count() is the slot of the tree just registered. This holds
    // as long as no other list is registered in between.
    ListRecord* record = lists.lists.At(lists.lists.Count());
    const ControlFontInfo font = ControlFont(tree);
    record->fontName = font.name;
    record->fontSize = font.size;
    record->fontStyle = font.style;
    const COLORREF text = static_cast<COLORREF>(SendMessageW(tree, TVM_GETTEXTCOLOR, 0, 0));
    record->textColour = text == CLR_DEFAULT ? 0 : text;
    // A COLORREF keeps blue in the high byte, so 0xFF8800 is red 0, green 136, blue 255.
    record->selectionColour = 0xFF8800;
    record->selectionFrameColour = 0xFF8800;
    record->itemBackColour = 0xFFFFFF;
  }
  for (HWND address : ChildrenOfClass(parent, WC_IPADDRESSW)) {
    RegisterList(index, address, lists);
    // The address fields are children of the address control and thus out of reach of SetUpEdits.
    // Find keeps a field that already has a record from being registered twice.
    for (HWND field : ChildrenOfClass(address, L"Edit")) {
      if (lists.edits.Find(field) == 0) RegisterEdit(index, field, lists, true);
    }
  }
  for (HWND picker : ChildrenOfClass(parent, DATETIMEPICK_CLASSW)) RegisterList(index, picker, lists);
}

void SetUpUpDowns(int index, HWND parent, ControlLists& lists) {
  for (HWND upDown : ChildrenOfClass(parent, UPDOWN_CLASSW)) {
    UpDownRecord* record = Register(lists.upDowns, upDown, index, UpDownProc);
    record->horizontal = (StyleOf(upDown) & UDS_HORZ) ? 1 : 0;
  }
}

void RegisterHeader(int index, HWND header, ControlLists& lists, bool insideList) {
  HeaderRecord* record = Register(lists.headers, header, index, HeaderProc);
  record->buttons = (StyleOf(header) & HDS_BUTTONS) ? 1 : 0;
  record->imageList = reinterpret_cast<HANDLE>(SendMessageW(header, HDM_GETIMAGELIST, 0, 0));
  // A header outside a list view keeps the record's defaults, an empty font name and size 0.
  if (insideList) {
    const ControlFontInfo font = ControlFont(header);
    record->fontName = font.name;
    record->fontSize = font.size;
    record->fontStyle = font.style;
  }
}

void SetUpHeaders(int index, HWND parent, ControlLists& lists) {
  for (HWND header : ChildrenOfClass(parent, WC_HEADERW)) RegisterHeader(index, header, lists, false);
  for (HWND list : ChildrenOfClass(parent, WC_LISTVIEWW)) {
    // A list view's header is a child of the list view, so the loop above misses it. List views
    // that SetUpLists passes over for their sort style still have their header taken here.
    if (HWND header = FindWindowExW(list, nullptr, WC_HEADERW, nullptr)) RegisterHeader(index, header, lists, true);
  }
}

// Toolbars use their own set of kPropBar properties instead of going through Register. A toolbar
// with children also becomes a container, and SkinContainer then writes the general properties on
// the same window without overwriting the toolbar's.
void SetUpToolbars(int index, HWND parent, ControlLists& lists) {
  for (HWND bar : ChildrenOfClass(parent, TOOLBARCLASSNAMEW)) {
    const int slot = lists.bars.Add(bar);
    BarRecord* record = lists.bars.At(slot);
    record->previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(bar, GWLP_WNDPROC));
    SetIntProp(bar, kPropBarIndex, slot);
    SetIntProp(bar, kPropBarParentIndex, index);
    SetIntProp(bar, kPropBarPreviousProc, reinterpret_cast<INT_PTR>(record->previousProc));
    SetIntProp(bar, kPropBrushBitmap, static_cast<INT_PTR>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0)));
    record->backColour = GetSysColor(COLOR_BTNFACE);
    const ControlFontInfo font = ControlFont(bar);
    record->fontName = font.name;
    // A font size of 0 or less is replaced by 12.
    record->fontSize = font.size > 0 ? font.size : 12;
    record->fontStyle = font.style;
    record->isToolbar = 1;
    ReplaceWindowProc(bar, BarProc);
    // This must follow the swap above: SkinContainer then finds BarProc as the current procedure
    // and records it as the one behind ContainerProc.
    if (GetWindow(bar, GW_CHILD) != nullptr) SkinContainer(bar);
  }
}

void SetUpTransparentChildren(int index, HWND parent) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
    if (ClassIs(child, "Edit") || ClassIs(child, "RichEdit20A")) continue;
    // A control another routine already took keeps that procedure.
    if (GetIntProp(child, kPropPreviousProc) != 0 || GetIntProp(child, kPropBarPreviousProc) != 0) continue;
    // Slot 0 means no record, since lists are 1-based and At(0) gives null. The previous procedure
    // of such a child is therefore kept in the property alone.
    SetIntProp(child, kPropWindowIndex, 0);
    SetIntProp(child, kPropParentIndex, index);
    SetIntProp(child, kPropPreviousProc, GetWindowLongPtrW(child, GWLP_WNDPROC));
    SetTextColours(child);
    ReplaceWindowProc(child, TransparentChildProc);
  }
}

// Unlike a walk that ends at the skinned window, this one goes on until GetParent gives null. For
// a pop-up window GetParent returns the owner, so owners are searched too.
HWND NearestImageBoxWithChildren(HWND window) {
  for (HWND w = GetParent(window); w != nullptr; w = GetParent(w)) {
    if (GetIntProp(w, kPropImageBoxWithChildren) == 1) return w;
  }
  return nullptr;
}

}  // namespace

void SkinChildControls(int windowIndex, HWND parent) {
  SkinWindowRecord* record = RecordAt(windowIndex);
  // The null test on the parent matters: FindWindowExW with a null parent searches the desktop's
  // children, so the routines below would take top-level windows.
  if (Skin().controlsSkinned != 1 || record == nullptr || parent == nullptr) return;
  ControlLists& lists = ListsOf(*record);
  SetUpPushButtons(windowIndex, parent, lists);
  SetUpCheckBoxes(windowIndex, parent, lists);
  SetUpEdits(windowIndex, parent, lists);
  SetUpCombos(windowIndex, parent, lists);
  SetUpTrackbars(windowIndex, parent, lists);
  SetUpProgressBars(windowIndex, parent, lists);
  SetUpLists(windowIndex, parent, lists);
  SetUpUpDowns(windowIndex, parent, lists);
  SetUpHeaders(windowIndex, parent, lists);
  SetUpToolbars(windowIndex, parent, lists);
  SetUpTransparentChildren(windowIndex, parent);
}

// Returns the container's slot, or 0 when it belongs to no known skinned window. Without arguments
// the panel is opaque black in the record (alpha 255, colour 0).
int SkinContainer(HWND container, std::optional<int> panelAlpha, std::optional<COLORREF> panelColour) {
  const int windowIndex = WindowIndexOf(container);
  SkinWindowRecord* window = RecordAt(windowIndex);
  if (window == nullptr || container == nullptr) return 0;
  ControlList<ContainerRecord>& containers = ListsOf(*window).containers;
  const int slot = containers.Add(container);
  ContainerRecord* record = containers.At(slot);
  record->panelAlpha = panelAlpha.value_or(255);
  record->panelColour = panelColour.value_or(0);
  RECT client = {};
  GetClientRect(container, &client);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  record->clientWidth = client.right;
  record->clientHeight = client.bottom;
  const bool tab = ClassIs(container, "SysTabControl32");
  // BS_GROUPBOX is 7, which contains the bit 0x4.
  const bool groupBox = ClassIs(container, "Button") && (StyleOf(container) & 0x4);
  record->panelKind = tab ? 2 : 1;
  record->framed = tab || groupBox ? 1 : 0;
  const ControlFontInfo font = ControlFont(container);
  record->fontName = font.name;
  record->fontSize = font.size;
  record->fontStyle = font.style;
  record->changed = 1;
  SetTextColours(container);
  // Nested toolbars can add containers during this call. `record` and `slot` stay valid, because
  // records are held by pointer and new ones go to the end of the list.
  SkinChildControls(windowIndex, container);
  record->previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(container, GWLP_WNDPROC));
  SetIntProp(container, kPropPreviousProc, reinterpret_cast<INT_PTR>(record->previousProc));
  SetIntProp(container, kPropWindowIndex, slot);
  SetIntProp(container, kPropParentIndex, windowIndex);
  ReplaceWindowProc(container, ContainerProc);
  SetIntProp(container, kPropImageBoxAncestor, reinterpret_cast<INT_PTR>(NearestImageBoxWithChildren(container)));
  return slot;
}

void SetControlTextColour(HWND control, COLORREF colour) {
  // InvalidateRect with a null window would redraw every window on the screen, so null ends here.
  if (control == nullptr) return;
  SetIntProp(control, kPropTextColour, static_cast<INT_PTR>(colour));
  InvalidateRect(control, nullptr, TRUE);
}
