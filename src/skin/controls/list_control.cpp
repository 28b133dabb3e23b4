/*
 * Runs the shared procedure of the list-type controls: ListProc finds the control's record,
 * updates its flags and passes on to the previous procedure what it does not answer itself. A full
 * paint draws the frame, then builds background, fill and the kind's rows off screen and copies
 * the result to the screen and to the owner window's back buffer. The record's changed flag
 * chooses, while the owner is being moved, between that route and a plain copy out of the back
 * buffer. Where a message can move the scroll bars, the control handles it first and the overlays
 * are painted afterwards, so that they end up on top.
 */
#include "skin/controls/list_control.h"

#include <windowsx.h>

#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/controls/scroll_overlay.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

// The codes of the left, up, right and down keys are consecutive (0x25 to 0x28), so one range test
// covers all four arrows.
constexpr WPARAM kFirstArrowKey = VK_LEFT;
constexpr WPARAM kLastArrowKey = VK_DOWN;

// A record without a kind is treated as a list box, so callers need no null check.
const ListKind& KindOf(const ListRecord& record) { return record.kind != nullptr ? *record.kind : kListBoxKind; }

bool HasScrollBar(HWND list) { return (GetWindowLongPtrW(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0; }

// Both overlays in the normal state when a scroll part was drawn hot.
void CoolScrollParts(HWND list, ListRecord& record) {
  // Below 1 no part is drawn hot; returning here spares ordinary mouse moves a repaint of both
  // overlays.
  if (record.hotScrollPart < 1) return;
  record.hotScrollPart = kScrollNone;
  PaintScrollOverlays(list);
}

// Draws nothing unless the list has that bar and the overlay's slot is filled, so callers may ask
// for either direction without checking first.
void PaintOverlay(HWND list, bool vertical, int part) {
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  OverlaySlots slots;
  if (!FindOverlaySlots(list, &slots)) return;
  if (vertical && (style & WS_VSCROLL) && *slots.vOverlay != nullptr) PaintVScroll(list, part);
  if (!vertical && (style & WS_HSCROLL) && *slots.hOverlay != nullptr) PaintHScroll(list, part);
}

// Restores the rows from the window's picture instead of letting the control draw them (while dragging).
void RestoreFromBackBuffer(HWND list, const SkinWindowRecord& window) {
  // BeginPaint and EndPaint run even when there is nothing to copy: they validate the update
  // region, and without that WM_PAINT would keep coming.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  if (window.backBuffer.Dc() != nullptr && dc != nullptr) {
    // The back buffer is in the owner's client coordinates, so the list's client origin is
    // converted by way of the screen: a list whose client area starts at (20, 40) in the window is
    // copied from (20, 40).
    POINT origin = {0, 0};
    ClientToScreen(list, &origin);
    ScreenToClient(window.hwnd, &origin);
    RECT client = {};
    GetClientRect(list, &client);
    // Visible children are cut out of the clip, so the copy does not overwrite what they painted
    // themselves.
    for (HWND child = GetWindow(list, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (!IsWindowVisible(child)) continue;
      RECT r = {};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&r), 2);
      ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, window.backBuffer.Dc(), origin.x, origin.y, SRCCOPY);
  }
  EndPaint(list, &ps);
}

// Pixels of the face colour become the list's own background colour.
void ReplaceFaceColour(HDC image, int width, int height, COLORREF backColour) {
  // The list's colour is laid down first and the image drawn over it with face-coloured pixels
  // left out, so the colour shows through just there. If this DC cannot be created, the image
  // stays as it was.
  MemoryDc replaced;
  if (!replaced.Create(width, height)) return;
  ScopedGdiObject<HBRUSH> back(CreateSolidBrush(backColour));
  RECT all = {0, 0, width, height};
  FillRect(replaced.Dc(), &all, back.Get());
  TransparentBlt(replaced.Dc(), 0, 0, width, height, image, 0, 0, width, height, GetSysColor(COLOR_BTNFACE));
  BitBlt(image, 0, 0, width, height, replaced.Dc(), 0, 0, SRCCOPY);
}

// Takes one of several routes. The control paints itself when there is no owner record,
// translucency is off or no background can be had; an unchanged list in a moving window is copied
// from the back buffer; a restoring window only gets its region validated; otherwise the rows are
// composed off screen.
LRESULT OnPaint(HWND list, ListRecord& record, WPARAM wParam, LPARAM lParam) {
  PaintListFrame(list);
  SkinWindowRecord* window = OwnerRecord(list);
  if (window == nullptr) return ChainToPrevious(list, WM_PAINT, wParam, lParam);
  // Outside a move every paint counts as changed. The shortcut below is therefore taken only while
  // the owner moves, the pointer is not resting on the list and no message has marked it.
  if (!window->isMoving || record.hovered) record.changed = 1;
  if (!record.changed) {
    RestoreFromBackBuffer(list, *window);
    return DefWindowProcW(list, WM_PAINT, wParam, lParam);
  }
  if (!ControlsTranslucent()) return ChainToPrevious(list, WM_PAINT, wParam, lParam);
  // Nothing is drawn here and changed stays set, so a later paint still knows that the rows are
  // due.
  if (window->isRestoring) {
    PAINTSTRUCT ps;
    BeginPaint(list, &ps);
    EndPaint(list, &ps);
    return DefWindowProcW(list, WM_PAINT, wParam, lParam);
  }
  const RECT client = ClientRectInWindow(list);
  const int width = client.right - client.left, height = client.bottom - client.top;
  MemoryDc image;
  if (!ControlBackground(list, client, image)) return ChainToPrevious(list, WM_PAINT, wParam, lParam);
  {
    // The block ends the Graphics before plain GDI calls and the control use the same DC.
    gdip::Graphics g(image.Dc());
    FillBackground(g, list, 0, 0, static_cast<float>(width), static_cast<float>(height), Skin().controlFillAlpha);
  }
  const ListKind& kind = KindOf(record);
  MemoryDc background;
  // The copy must be made before paintRows, the last moment at which the picture is free of rows.
  if (kind.keepsBackground && background.Create(width, height)) {
    BitBlt(background.Dc(), 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  }
  const bool hot = record.hot != 0;  // read before the control runs: the record may move meanwhile
  kind.paintRows(list, image.Dc(), background.Dc(), hot);
  // The control may have sent messages meanwhile; its record is looked up again.
  ListRecord* live = FindControlRecord(list, &ControlLists::lists);
  // A backColour of 0 means no replacement, so black, which is also 0, leaves the face colour in
  // place.
  if (live != nullptr && live->backColour != 0) ReplaceFaceColour(image.Dc(), width, height, live->backColour);
  {
    // This DC is not BeginPaint's, so the copy is not limited to the update region;
    // DCX_CLIPCHILDREN keeps it off the child windows.
    ScopedGetDC dc(list, nullptr, DCX_CACHE | DCX_CLIPCHILDREN);
    if (dc.Get() != nullptr) BitBlt(dc.Get(), 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  }
  // RestoreFromBackBuffer relies on this copy during the next move.
  CopyToBackBuffer(list, image.Dc(), client);
  // The header and other children draw over the new rows.
  for (HWND child = GetWindow(list, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) InvalidateRect(child, nullptr, TRUE);
  }
  if (live != nullptr) live->changed = 0;
  // A scroll range that changed with the rows had the system draw its own bar over the overlay.
  PaintScrollOverlays(list);
  // The default handling validates the update region, which this route has not done itself. An
  // erase sent on the way is answered by ListProc without drawing, so the new rows survive it.
  return DefWindowProcW(list, WM_PAINT, 0, lParam);
}

LRESULT OnScrollMessage(HWND list, ListRecord& record, UINT message, WPARAM wParam, LPARAM lParam) {
  record.changed = 1;
  // The skin behind the rows stands still while they scroll, so pixels shifted by the control
  // would drag it along; the whole client area is repainted instead.
  if (ControlsTranslucent()) InvalidateRect(list, nullptr, TRUE);
  const LRESULT result = ChainToPrevious(list, message, wParam, lParam);
  ListRecord* live = FindControlRecord(list, &ControlLists::lists);
  const int part = live != nullptr ? live->hotScrollPart : kScrollNone;
  // A wheel message does not say which bar it moves, so it repaints both overlays.
  if (message == WM_VSCROLL || message == WM_MOUSEWHEEL) PaintOverlay(list, true, part);
  if (message == WM_HSCROLL || message == WM_MOUSEWHEEL) PaintOverlay(list, false, part);
  return result;
}

// The part under the pointer is stored, so that OnScrollMessage can draw it hot again after a
// scroll. A hit outside the bars, such as on the border, cools the parts.
void OnNcMouseMove(HWND list, ListRecord& record, WPARAM hitTest, LPARAM lParam) {
  // These are screen coordinates and must stay signed: they are negative on a monitor left of or
  // above the primary one.
  const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (hitTest == HTVSCROLL) {
    record.hotScrollPart = ScrollHitV(list, point);
    PaintOverlay(list, true, record.hotScrollPart);
  } else if (hitTest == HTHSCROLL) {
    record.hotScrollPart = ScrollHitH(list, point);
    PaintOverlay(list, false, record.hotScrollPart);
  } else {
    CoolScrollParts(list, record);
  }
}

void OnMouseMove(HWND list, ListRecord& record, LPARAM lParam) {
  record.mouseX = static_cast<short>(GET_X_LPARAM(lParam));
  record.mouseY = static_cast<short>(GET_Y_LPARAM(lParam));
  SkinWindowRecord* window = OwnerRecord(list);
  if (window == nullptr) return;
  if (Skin().listHoverTracking == 1) TrackMouseLeave(list, TME_HOVER);
  if (BecomeHot(*window, list, kHotList)) {
    record.hot = 1;
    PaintListFrame(list, 1);
  }
  // The pointer is over the client area now, so no scroll part can be under it.
  CoolScrollParts(list, record);
}

// Takes back what OnMouseMove and WM_MOUSEHOVER set; a position of (-1, -1) lies outside the
// client area.
void OnMouseLeave(HWND list, ListRecord& record) {
  record.hovered = 0;
  record.mouseX = record.mouseY = -1;
  if (SkinWindowRecord* window = OwnerRecord(list)) window->hotId = 0;
  record.hot = 0;
  PaintListFrame(list, 0);
  CoolScrollParts(list, record);
}

}  // namespace

// The first matching class name wins. The result points to a constant that lives as long as the
// program, so it can be kept.
const ListKind* ListKindOf(HWND list) {
  static const ListKind* const kKinds[] = {&kListBoxKind, &kComboListKind, &kListViewKind,
                                           &kTreeViewKind, &kIpAddressKind, &kDateTimeKind};
  for (const ListKind* kind : kKinds) {
    if (ClassIs(list, kind->className)) return kind;
  }
  return &kListBoxKind;
}

// The message must go to the previous procedure: sent to the list itself, it would come back
// through ListProc into OnPaint.
void PaintRowsByControl(HWND list, HDC image, HDC, bool) {
  // The control draws its rows into the prefilled image; with no text background only the rows show.
  ChainToPrevious(list, WM_PAINT, reinterpret_cast<WPARAM>(image), 0);
}

// Sets the flag without invalidating anything, so the caller has to see to it that a paint
// follows.
void MarkListChanged(HWND list) {
  if (ListRecord* record = FindControlRecord(list, &ControlLists::lists)) record->changed = 1;
}

// A case that breaks reaches the chained call at the end. A case that chains by itself must
// return, or the control would handle the message twice.
LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  ListRecord* record = FindControlRecord(list, &ControlLists::lists);
  if (record == nullptr) return ChainToPrevious(list, message, wParam, lParam);
  switch (message) {
    case WM_MOVE:
      // The skin behind the list depends on its place in the window, so a move outdates the
      // picture although the rows are the same.
      if (ControlsTranslucent()) InvalidateRect(list, nullptr, TRUE);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      record->focused = message == WM_SETFOCUS ? 1 : 0;
      PaintListFrame(list);
      break;
    case WM_PAINT:
      return OnPaint(list, *record, wParam, lParam);
    case WM_ERASEBKGND:
      if (!ControlsTranslucent()) break;
      // Claiming the erase without drawing keeps the control from covering the skin in the
      // prefilled image.
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return 1;
    case WM_SHOWWINDOW:
      SyncScrollOverlays(list, static_cast<int>(wParam));
      break;
    case WM_WINDOWPOSCHANGING:
      MarkContainerForRepaint(list);
      break;
    case WM_WINDOWPOSCHANGED: {
      record->changed = 1;
      // The control takes its new size first, since that can change its bars.
      const LRESULT result = ChainToPrevious(list, message, wParam, lParam);
      SyncScrollOverlays(list);
      return result;
    }
    case WM_SETTEXT:
      record->changed = 1;
      break;
    case WM_NCPAINT: {
      // Whatever the system still draws of its border and bars for an invalid region, the frame and the
      // overlays are drawn after it. The region passed in stays the system's to delete.
      const LRESULT result = DefWindowProcW(list, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
      PaintListFrame(list);
      if (HasScrollBar(list)) PaintScrollOverlays(list);
      return result;
    }
    case WM_NCMOUSEMOVE:
      OnNcMouseMove(list, *record, wParam, lParam);
      break;
    case WM_NCMOUSELEAVE:
      CoolScrollParts(list, *record);
      break;
    case WM_NCLBUTTONDOWN: {
      const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The pressed part is painted before chaining, because the system's scroll bar handling
      // keeps control until the button is released.
      if (wParam == HTVSCROLL) PaintOverlay(list, true, ScrollHitV(list, point));
      if (wParam == HTHSCROLL) PaintOverlay(list, false, ScrollHitH(list, point));
      break;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
      return OnScrollMessage(list, *record, message, wParam, lParam);
    case WM_KEYDOWN: {
      record->changed = 1;
      const bool arrow = wParam >= kFirstArrowKey && wParam <= kLastArrowKey;
      // Stays set through auto-repeat, when one key press brings many WM_KEYDOWN messages, until
      // WM_KEYUP clears it.
      if (arrow) record->keyScrolling = 1;
      const LRESULT result = ChainToPrevious(list, message, wParam, lParam);
      if (arrow) {
        PaintScrollOverlays(list);
      } else {
        RefreshMovedScrollOverlays(list);
      }
      return result;
    }
    case WM_KEYUP:
      record->changed = 1;
      record->keyScrolling = 0;
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HWND sender = reinterpret_cast<HWND>(lParam);
      // The sender is a child control and wParam its DC. Children of a combo box, and senders for
      // which no brush is given, fall through to the control's own answer.
      if (ControlsSkinnedAndTranslucent() && sender != nullptr && !ClassIs(GetParent(sender), "ComboBox")) {
        if (HBRUSH brush = AnswerControlColour(sender, reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
      }
      break;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(list, *record, lParam);
      break;
    case WM_MOUSEHOVER:
      // Until the mouse leaves, OnPaint now takes the full route even while the window moves.
      record->hovered = 1;
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave(list, *record);
      break;
    case WM_DESTROY:
      DropControlBrush(list);
      break;
    default:
      // Rows added, removed or scrolled to by the control's own messages move its bars without a paint.
      if (message >= WM_USER || message == WM_SIZE || message == WM_SETFONT || message == WM_CHAR) {
        const LRESULT result = ChainToPrevious(list, message, wParam, lParam);
        RefreshMovedScrollOverlays(list);
        return result;
      }
      break;
  }
  return ChainToPrevious(list, message, wParam, lParam);
}

// Composes an image of the whole window, of which only the border ring is copied out. States
// passed in hold for this one drawing and are not stored in the record.
void PaintListFrame(HWND list, std::optional<int> hot, std::optional<int> focused) {
  ListRecord* record = FindControlRecord(list, &ControlLists::lists);
  if (record == nullptr) return;
  const int isHot = hot.value_or(record->hot), isFocused = focused.value_or(record->focused);
  const RECT all = WindowRectAtOrigin(list);
  const RECT client = ClientRectInWindow(list);
  const float w = static_cast<float>(all.right), h = static_cast<float>(all.bottom);
  MemoryDc image;
  if (!ControlBackground(list, all, image)) return;
  {
    gdip::Graphics g(image.Dc());
    if (!KindOf(*record).framed || BorderKind(list) == 0) {
      // No frame: nothing of the image reaches the screen.
      return;
    } else {
      FillBackgroundRing(g, list, all.right, all.bottom, client, DefaultFillAlpha());
      const COLORREF accent = Skin().accentColour;
      // Hot with hover tracking comes first, so a focused list under the pointer shows the hover
      // frame. Idle lists get black at alpha 90 of 255, about 35 per cent.
      if (isHot && Skin().listHoverTracking == 1) {
        DrawRectPen(g, ToArgb(accent, 200), 1, 1, w - 2, h - 2, 2);
      } else if (isHot || isFocused) {
        FrameRect(g, ToArgb(accent, 200), 0, 0, all.right - 1, all.bottom - 1);
      } else {
        FrameRect(g, gdip::MakeArgb(90, 0, 0, 0), 0, 0, all.right - 1, all.bottom - 1);
      }
    }
  }
  // Only the ring is the frame's: the client area is excluded on the screen and in the back buffer alike, which
  // leaves the same pixels as clearing it to the key colour and copying keyed, at a fraction of the cost.
  {
    ScopedGetDC dc(list, DcArea::kWholeWindow);
    if (dc.Get() != nullptr) {
      ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
      BitBlt(dc.Get(), 0, 0, all.right, all.bottom, image.Dc(), 0, 0, SRCCOPY);
    }
  }
  CopyToBackBuffer(list, image.Dc(), all, &client);
}
