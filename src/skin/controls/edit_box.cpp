/*
 * Draws a skinned frame, background and scroll bar overlays around an edit that still paints its
 * own text. EditProc looks up the edit's record for every message, keeps focus, hover and button
 * state there, and hands most messages on to the previous procedure, before or after its own
 * painting. PaintEditFrame reads that state and composes the frame off screen, then copies it to
 * the window and to the back buffer. The client area reaches the back buffer separately, in
 * OnPaint, once the edit has drawn its text.
 */
#include "skin/controls/edit_box.h"

#include <windowsx.h>

#include "skin/controls/combo_box.h"
#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/controls/scroll_overlay.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

bool IsRichEdit(HWND edit) { return ClassIs(edit, "RichEdit20A"); }

// Tests the window styles alone, so a bar that is present but has nothing to scroll still counts.
bool HasScrollBars(HWND edit) { return (GetWindowLongPtrW(edit, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) != 0; }

// Both overlays the edit has, in the normal state or with the part under a screen point hot.
void PaintOverlaysAt(HWND edit, const POINT* screenPoint) {
  OverlaySlots slots;
  // Each slot points to an overlay handle that may itself be null, so an edit with one bar paints
  // just that one. Without a screen point both are drawn with no part hot.
  if (!FindOverlaySlots(edit, &slots)) return;
  if (*slots.vOverlay != nullptr) PaintVScroll(edit, screenPoint ? ScrollHitV(edit, *screenPoint) : kScrollNone);
  if (*slots.hOverlay != nullptr) PaintHScroll(edit, screenPoint ? ScrollHitH(edit, *screenPoint) : kScrollNone);
}

// Called before the edit handles the move. The owner's record remembers which control was hot
// last, so the hover frame is painted on entry and not on every move.
void OnMouseMove(HWND edit, EditRecord& record) {
  SkinWindowRecord* window = OwnerRecord(edit);
  if (window == nullptr) return;
  TrackMouseLeave(edit);
  HWND parent = GetParent(edit);
  window->mouseId = static_cast<int>(GetIntProp(edit, kPropWindowIndex));
  // Kept so that paints while the pointer stays over the edit draw it hot too.
  record.hot = 1;
  // All three fields must match for the pointer to count as still inside this edit; a different
  // id, kind or parent means it has just come in.
  if (window->hotId != window->mouseId || window->hotKind != kHotEdit || window->hotParent != parent) {
    PaintEditFrame(edit, std::nullopt, 1);
    window->hotId = window->mouseId;
    window->hotKind = kHotEdit;
    window->hotParent = parent;
  }
  // Dragging a selection past the edge scrolls the text, so the overlays are redrawn while the
  // button is held.
  if (record.leftButtonDown) PaintOverlaysAt(edit, nullptr);
}

LRESULT OnPaint(HWND edit, WPARAM wParam, LPARAM lParam) {
  // The frame goes first, then the edit's own painting, then the copy: taken earlier, the copy
  // would miss the new text.
  PaintEditFrame(edit);
  const LRESULT result = ChainToPrevious(edit, WM_PAINT, wParam, lParam);
  // The text the edit drew belongs in the window's picture too.
  ScopedGetDC dc(edit);
  if (dc.Get() != nullptr) CopyToBackBuffer(edit, dc.Get(), ClientRectInWindow(edit));
  return result;
}

LRESULT OnScroll(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool vertical = message == WM_VSCROLL;
  if (vertical && IsRichEdit(edit)) {
    PaintVScroll(edit, kScrollNone);
    return ChainToPrevious(edit, message, wParam, lParam);
  }
  const LRESULT result = ChainToPrevious(edit, message, wParam, lParam);
  // The text moved over a background that must not move with it.
  if (!IsRichEdit(edit) && ControlsTranslucent()) InvalidateRect(edit, nullptr, TRUE);
  if (vertical) {
    PaintVScroll(edit, kScrollNone);
  } else {
    PaintHScroll(edit, kScrollNone);
  }
  return result;
}

}  // namespace

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that reach a break are passed on at the end of the function; cases that return have
  // already chained or answer the message themselves.
  EditRecord* record = FindControlRecord(edit, &ControlLists::edits);
  if (record == nullptr) return ChainToPrevious(edit, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      DropControlBrush(edit);
      break;
    case WM_MOVE:
      // A translucent edit shows the piece of skin behind it, and that piece changes with its
      // position, so the whole client area is erased and drawn again.
      if (ControlsTranslucent() && !IsRichEdit(edit)) InvalidateRect(edit, nullptr, TRUE);
      SyncScrollOverlays(edit);
      break;
    case WM_SETFOCUS: {
      // Set before chaining, so that a paint triggered while the edit takes the focus already sees
      // the new state.
      record->focused = 1;
      const LRESULT result = ChainToPrevious(edit, message, wParam, lParam);
      // The focus frame shows at once, not only at the next paint; a combo box's frame is the one to show.
      if (ClassIs(GetParent(edit), "ComboBox")) {
        PaintCombo(GetParent(edit), false, 1);
      } else {
        PaintEditFrame(edit);
      }
      return result;
    }
    case WM_KILLFOCUS:
      record->focused = 0;
      if (ClassIs(GetParent(edit), "ComboBox")) {
        // Both states are forced to 0 because the record may still say hot; the combo box then
        // draws its own unfocused frame. A plain edit is only invalidated, and its frame follows
        // with the next WM_PAINT.
        PaintEditFrame(edit, 0, 0);
        PaintCombo(GetParent(edit), false, 0);
      } else {
        InvalidateRect(edit, nullptr, TRUE);
      }
      break;
    case WM_SETTEXT: {
      const LRESULT result = ChainToPrevious(edit, message, wParam, lParam);
      // New text can change the scroll range, so the overlays are redrawn after the edit has taken
      // it.
      PaintOverlaysAt(edit, nullptr);
      return result;
    }
    case WM_PAINT:
      return OnPaint(edit, wParam, lParam);
    case WM_ERASEBKGND:
      if (!ControlsTranslucent()) break;
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      EraseEditBackground(edit, reinterpret_cast<HDC>(wParam));
      // A nonzero result tells Windows the background is done; passing the message on would let
      // the edit's own brush paint over the skin.
      return 1;
    case WM_SHOWWINDOW:
      SyncScrollOverlays(edit);
      if (GetIntProp(edit, kPropOwnBackground) == 1) {
        if (HWND companion = reinterpret_cast<HWND>(GetIntProp(edit, kPropCompanion))) {
          // SW_SHOWNA shows the companion without activating it, so the focus stays where it is.
          ShowWindow(companion, wParam >= 1 ? SW_SHOWNA : SW_HIDE);
        }
      }
      break;
    case WM_WINDOWPOSCHANGING:
      MarkContainerForRepaint(edit);
      break;
    case WM_WINDOWPOSCHANGED: {
      // Chained first, so that the overlays are aligned with the final position and size.
      const LRESULT result = ChainToPrevious(edit, message, wParam, lParam);
      SyncScrollOverlays(edit);
      return result;
    }
    case WM_NCPAINT: {
      // Whatever the system still draws of its frame and bars for an invalid region, the skin's frame and the
      // overlays are drawn after it. The region passed in stays the system's to delete.
      const LRESULT result = DefWindowProcW(edit, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
      PaintEditFrame(edit);
      PaintScrollOverlays(edit);
      return result;
    }
    case WM_NCMOUSEMOVE: {
      // Non-client mouse messages carry screen coordinates, which is what the overlay hit tests
      // take. The signed macros matter on a monitor left of or above the primary one, where
      // coordinates are negative.
      POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      PaintOverlaysAt(edit, &point);
      break;
    }
    case WM_NCMOUSELEAVE:
      PaintOverlaysAt(edit, nullptr);
      break;
    case WM_NCLBUTTONDOWN: {
      PaintOverlaysAt(edit, nullptr);
      // The system's scroll loop runs inside; the bar has moved by the time it returns.
      const LRESULT result = ChainToPrevious(edit, message, wParam, lParam);
      PaintOverlaysAt(edit, nullptr);
      return result;
    }
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL: {
      // Keys and the wheel can scroll the text without a scroll message, so the overlays are
      // redrawn once the edit has moved.
      const LRESULT result = ChainToPrevious(edit, message, wParam, lParam);
      PaintOverlaysAt(edit, nullptr);
      return result;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      return OnScroll(edit, message, wParam, lParam);
    case WM_MOUSEMOVE:
      OnMouseMove(edit, *record);
      break;
    case WM_LBUTTONDOWN:
      record->leftButtonDown = 1;
      if (ControlsTranslucent() && !HasScrollBars(edit) && !IsRichEdit(edit)) InvalidateRect(edit, nullptr, TRUE);
      break;
    case WM_LBUTTONUP:
      record->leftButtonDown = 0;
      break;
    case WM_MOUSELEAVE:
      // Clearing the id makes the next move over the edit count as an entry again. The record's
      // hot flag has to be cleared before PaintEditFrame, which reads it.
      if (SkinWindowRecord* window = OwnerRecord(edit)) window->hotId = 0;
      record->hot = 0;
      PaintEditFrame(edit);
      break;
    default:
      break;
  }
  return ChainToPrevious(edit, message, wParam, lParam);
}

void EditBorder(HWND edit, int focused, int hot, gdip::Graphics& graphics) {
  const RECT all = WindowRectAtOrigin(edit);
  const int w = all.right, h = all.bottom;
  const COLORREF accent = Skin().accentColour;
  // Hover shows only on border kind 2, where it takes the place of the focus line. For a 100 x 24
  // edit the outer frame is given 99 x 23 and the inner one starts at 1,1 with 97 x 21, so both
  // stay inside the window.
  if (hot && BorderKind(edit) == 2) {
    FrameRect(graphics, gdip::MakeArgb(60, 255, 255, 255), 0, 0, w - 1, h - 1);
    FrameRect(graphics, ToArgb(accent, 90), 0, 0, w - 1, h - 1);
    FrameRect(graphics, ToArgb(accent, 180), 1, 1, w - 3, h - 3);
  } else {
    FrameRect(graphics, focused ? ToArgb(accent, 180) : gdip::MakeArgb(80, 0, 0, 0), 0, 0, w - 1, h - 1);
  }
}

void PaintEditFrame(HWND edit, std::optional<int> focused, std::optional<int> hot) {
  EditRecord* record = FindControlRecord(edit, &ControlLists::edits);
  if (record == nullptr) return;
  // States passed in apply to this one paint and are not stored in the record.
  const int isFocused = focused.value_or(record->focused), isHot = hot.value_or(record->hot);
  const RECT all = WindowRectAtOrigin(edit);
  const RECT client = ClientRectInWindow(edit);
  const float w = static_cast<float>(all.right), h = static_cast<float>(all.bottom);
  MemoryDc image;
  if (!ControlBackground(edit, all, image)) return;
  {
    // The block ends the GDI+ object before GDI copies from the same DC; drawing still pending
    // there could otherwise be missed.
    gdip::Graphics g(image.Dc());
    if (ControlsTranslucent()) {
      FillBackgroundRing(g, edit, all.right, all.bottom, client, Skin().controlFillAlpha);
    } else {
      FillRectSolid(g, gdip::MakeArgb(255, 255, 255, 255), 0, 0, w, h);
    }
    if (BorderKind(edit) != 0) EditBorder(edit, isFocused, isHot, g);
  }
  {
    ScopedGetDC dc(edit, DcArea::kWholeWindow);
    if (dc.Get() != nullptr) {
      // The window DC covers the client area as well; without this exclusion the blit would wipe
      // out the edit's text.
      ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
      // The bars belong to the overlays.
      RECT window = {};
      GetWindowRect(edit, &window);
      const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
      const struct {
        LONG_PTR flag;
        LONG object;
      } bars[] = {{WS_VSCROLL, OBJID_VSCROLL}, {WS_HSCROLL, OBJID_HSCROLL}};
      for (const auto& bar : bars) {
        if (!(style & bar.flag)) continue;
        SCROLLBARINFO info = {};
        info.cbSize = sizeof info;
        if (!GetScrollBarInfo(edit, bar.object, &info)) continue;
        // Bar rectangles come in screen coordinates, while the window DC starts at the window's
        // corner: a bar at 380 in a window at 200 is excluded from 180.
        ExcludeClipRect(dc.Get(), info.rcScrollBar.left - window.left, info.rcScrollBar.top - window.top,
                        info.rcScrollBar.right - window.left, info.rcScrollBar.bottom - window.top);
      }
      BitBlt(dc.Get(), 0, 0, all.right, all.bottom, image.Dc(), 0, 0, SRCCOPY);
    }
  }
  // The client area reaches the back buffer through the copy after WM_PAINT.
  CopyToBackBuffer(edit, image.Dc(), all, &client);
}

void EraseEditBackground(HWND edit, HDC dc) {
  const RECT client = ClientRectInWindow(edit);
  const int width = client.right - client.left, height = client.bottom - client.top;
  MemoryDc image;
  // The image covers just the client area, so its origin matches that of a client DC. If no
  // background can be had, `dc` is left untouched.
  if (!ControlBackground(edit, client, image)) return;
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, edit, 0, 0, static_cast<float>(width), static_cast<float>(height), Skin().controlFillAlpha);
  }
  BitBlt(dc, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
}
