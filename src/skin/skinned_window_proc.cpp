/*
 * Receives the messages of a skinned window, finds its record through the index property and keeps
 * the record's state flags in step before most messages go on to the previous procedure. Drawing
 * hinges on needsFullPaint: size and state changes set it, and WM_PAINT then either renders
 * everything anew or just copies the back buffer. Painting, erasing and the owner-draw and colour
 * requests that the control hooks answer end here and are not chained. Mouse messages are split
 * between the caption buttons, resizing at the edges and dragging by the surface.
 */
#include "skin/skinned_window_proc.h"

#include <windowsx.h>

#include "skin/caption_buttons.h"
#include "skin/close_effect.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_properties.h"
#include "skin/window_basics.h"
#include "skin/window_renderer.h"

namespace {

WNDPROC PreviousProc(HWND window) { return reinterpret_cast<WNDPROC>(GetIntProp(window, kPropPreviousProc)); }

void OnSize(SkinWindowRecord& r) {
  // OnSysCommand sets the flag before the system minimizes, so the WM_SIZE that follows leaves
  // caches and picture alone.
  if (r.isMinimized) return;
  InvalidateControlCaches(r.hwnd, false);
  // Zero means no button. The strip sits at the right edge, so after a resize the old button may
  // no longer be under the mouse.
  r.hover.hoveredButton = 0;
  SkinEngine& skin = Skin();
  if (skin.firstSizePending == 1) {
    // The first window's first size: its first picture comes from WM_SHOWWINDOW's render.
    r.needsFullPaint = 0;
    skin.firstSizePending = 0;
  } else {
    r.needsFullPaint = 1;
  }
}

LRESULT OnPaint(HWND window, int index, WPARAM wParam, LPARAM lParam) {
  PAINTSTRUCT ps;
  // BeginPaint is needed even though the drawing uses a DC of its own: it validates the update
  // region, without which WM_PAINT would keep coming.
  BeginPaint(window, &ps);
  SkinWindowRecord& r = *RecordAt(index);
  if (r.isMinimized) {
    r.needsFullPaint = 0;
    EndPaint(window, &ps);
    return DefWindowProcW(window, WM_PAINT, wParam, lParam);
  }
  if (r.needsFullPaint) {
    RenderWindow(index, true);
    // Set by WM_QUERYOPEN and used up by the first full render after it.
    if (r.isRestoring) {
      r.isRestoring = 0;
      ControlHookRestoreLists(index);
    }
    EndPaint(window, &ps);
    // Clearing both flags lets the next pending full paint fill the background from the back
    // buffer again.
    r.backgroundErased = 0;
    r.shownRendered = 0;
    return 0;
  }
  PresentBackBuffer(index);
  r.needsFullPaint = 0;
  EndPaint(window, &ps);
  // Transparent children draw over the window's picture, so they repaint after it.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT) {
      InvalidateRect(child, nullptr, TRUE);
      UpdateWindow(child);
    }
  }
  return 0;
}

// While a full render is pending, shows the previous picture so the window is not blank until
// WM_PAINT. It does so once per render, not while the user is sizing, and not after a show that
// has already rendered.
void OnEraseBackground(SkinWindowRecord& r, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  if (!r.needsFullPaint || r.isSizing || r.backBuffer.Dc() == nullptr || r.shownRendered || r.backgroundErased) return;
  ScopedGetDC screen(r.hwnd);
  if (screen.Get() == nullptr) return;
  ExcludeChildren(r, screen.Get(), ChildClip::kErase);
  BitBlt(screen.Get(), 0, 0, r.backBuffer.Width(), r.backBuffer.Height(), r.backBuffer.Dc(), 0, 0, SRCCOPY);
  r.backgroundErased = 1;
}

void OnShowWindow(HWND window, int index, BOOL shown) {
  SkinWindowRecord& r = *RecordAt(index);
  // Rendering here puts the picture up with the show itself. A show that follows a hide takes the
  // other branch and leaves the drawing to WM_PAINT.
  if (shown && !r.wasHidden) {
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    RenderWindow(index, true);
    EndPaint(window, &ps);
    r.shownRendered = 1;
    r.needsFullPaint = 0;
    r.wasHidden = 0;
  } else {
    r.wasHidden = 1;
    r.shownRendered = 0;
  }
}

RECT WorkArea() {
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

void OnGetMinMaxInfo(const SkinWindowRecord& r, MINMAXINFO* info) {
  if (!r.isMaximized || info == nullptr) return;
  const RECT area = WorkArea();
  info->ptMinTrackSize = {r.minTrackWidth, r.minTrackHeight};
  // Keeps a maximized window off the taskbar: a 1920x1080 screen with a 40-pixel taskbar at the
  // bottom allows 1920x1040.
  info->ptMaxTrackSize = {area.right - area.left, area.bottom - area.top};
}

void OnWindowPosChanged(HWND window, int index) {
  SkinWindowRecord& r = *RecordAt(index);
  if (r.showMaximizeButton) {
    RECT client = {};
    GetClientRect(window, &client);
    // The system maximized the borderless window over the whole screen: give the taskbar its room back.
    if (client.right == GetSystemMetrics(SM_CXSCREEN) && client.bottom == GetSystemMetrics(SM_CYSCREEN)) {
      r.isMaximized = 1;
      const RECT area = WorkArea();
      // This sends WM_WINDOWPOSCHANGED again from within. With a 40-pixel taskbar on a 1920x1080
      // screen the client is then 1920x1040, the comparison fails and the resize is not repeated.
      SetWindowPos(window, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
  }
  RelayoutCaptionButtons(index);
}

void OnSysCommand(SkinWindowRecord& r, WPARAM command) {
  // The system uses the low four bits itself: a double-click on a caption can send 0xF032, which
  // must still match SC_MAXIMIZE, 0xF030. The flags are set before the command is chained, so the
  // messages it causes already see the new state.
  switch (command & 0xFFF0) {
    case SC_MAXIMIZE:
      r.isMaximized = 1;
      r.needsFullPaint = 1;
      break;
    case SC_RESTORE:
      r.needsFullPaint = 1;
      r.isMinimized = 0;
      break;
    case SC_MINIMIZE:
      r.needsFullPaint = 1;
      r.isMinimized = 1;
      break;
    default:
      break;
  }
}

void SetResizeCursor(const SkinWindowRecord& r, int x, int y) {
  if (!r.resizable) return;
  RECT client = {};
  GetClientRect(r.hwnd, &client);
  const int cursor = ResizeCursorId(ResizeZoneAt(client.right, client.bottom, x, y));
  if (cursor != 0) SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor)));
}

void OnMouseMove(HWND window, int index, int x, int y) {
  SkinWindowRecord& r = *RecordAt(index);
  if (!r.hover.mouseTracking) {
    // Tracking ends once its message has been posted, so it has to be requested again. The 1 asks
    // for the hover message after one millisecond at rest.
    TRACKMOUSEEVENT track = {sizeof track, TME_HOVER | TME_LEAVE, window, 1};
    TrackMouseEvent(&track);
  }
  if (!r.skinFrame) return;
  CaptionMouseMove(index, x, y);
  if (!r.isMaximized) SetResizeCursor(r, x, y);
}

// A press on the frame edges of a resizable window starts a resize; a press on the window's own surface
// (not on a child) moves it. Presses on the caption buttons are theirs.
void ResizeOrDrag(HWND window, int index, int x, int y) {
  SkinWindowRecord& r = *RecordAt(index);
  if (InStripPressArea(r.stripX, r.stripWidth, r.stripHeight, x, y)) return;
  if (r.skinFrame && r.resizable) {
    RECT client = {};
    GetClientRect(window, &client);
    const ResizeZone zone = ResizeZoneAt(client.right, client.bottom, x, y);
    if (zone != ResizeZone::kNone) {
      r.needsFullPaint = 1;
      SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(ResizeCursorId(zone))));
      // The system runs its own sizing loop inside this call, which returns only when the resize
      // is over.
      SendMessageW(window, WM_SYSCOMMAND, ResizeCommand(zone), 0);
      return;
    }
  }
  POINT point = {x, y};
  // ChildWindowFromPoint returns the window itself when no child lies there. It takes client
  // coordinates while WM_NCLBUTTONDOWN needs screen coordinates, so the conversion comes after the
  // test. HTCAPTION makes the system move the window as if by a real caption.
  if (r.dragAnywhere && ChildWindowFromPoint(window, point) == window) {
    ClientToScreen(window, &point);
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
  }
}

void OnLButtonDown(HWND window, int index, int x, int y) {
  SkinWindowRecord& r = *RecordAt(index);
  r.hover.fadeIn.button = 0;
  if (!r.isMaximized && !r.isMinimized) ResizeOrDrag(window, index, x, y);
  // The move loop runs messages of its own: the window may be gone or renumbered by now.
  if (RecordOfWindow(window) == nullptr) return;
  CaptionMouseDown(WindowIndexProperty(window), x, y);
}

void OnLButtonDoubleClick(int index, int y) {
  SkinWindowRecord& r = *RecordAt(index);
  // Only the caption band of a resizable window reacts. The double-click is treated as a press of
  // the maximize button, so a window without that button ignores it.
  if (y > r.captionHeight || !r.resizable) return;
  for (int i = 1; i <= r.ButtonCount(); ++i) {
    if (r.Button(i)->kind == kButtonMaximize) {
      PressCaptionButton(index, i);
      return;
    }
  }
}

void OnMouseLeave(int index) {
  SkinWindowRecord& r = *RecordAt(index);
  if (r.skinFrame) {
    CaptionMouseLeave(index);
  } else {
    // Without a frame the caption code is not called, so the flag is reset here and the next move
    // asks for tracking again.
    r.hover.mouseTracking = false;
  }
}

void OnCommand(int index, HWND sender, int code) {
  const SkinEngine& skin = Skin();
  // Menus and accelerators send WM_COMMAND with a null sender.
  if (skin.translucentControls != 1 || skin.controlsSkinned != 1 || sender == nullptr) return;
  // The class must be settled before the code is read, because codes overlap: 3 is LBN_SELCANCEL
  // from a list box but CBN_SETFOCUS from a combo box.
  if (ClassIs(sender, "RichEdit20A")) {
    if (code == EN_VSCROLL) ControlHookPaintScrollOverlay(sender, true);
    if (code == EN_HSCROLL) ControlHookPaintScrollOverlay(sender, false);
  } else if (ClassIs(sender, "Edit")) {
    if (code == EN_CHANGE) {
      InvalidateRect(sender, nullptr, TRUE);
      ControlHookEditChanged(index, sender);
    } else if (code == EN_UPDATE || code == EN_HSCROLL || code == EN_VSCROLL) {
      InvalidateRect(sender, nullptr, TRUE);
    }
  } else if (ClassIs(sender, "ListBox") || ClassIs(sender, "ComboLBox")) {
    if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) InvalidateRect(sender, nullptr, TRUE);
  } else if (ClassIs(sender, "ComboBox")) {
    if (code == CBN_SELCHANGE || code == CBN_KILLFOCUS) InvalidateRect(sender, nullptr, TRUE);
  }
}

bool OnDrawItem(int index, const DRAWITEMSTRUCT* item) {
  // For a menu item hwndItem holds a menu handle, so no window properties can be read from it.
  if (item == nullptr || item->CtlType == ODT_MENU) return false;
  HWND control = item->hwndItem;
  if (GetIntProp(control, kPropParentIndex) < 1 || GetIntProp(control, kPropWindowIndex) < 1) return false;
  return ControlHookDrawItem(index, item);
}

}  // namespace

LRESULT CALLBACK SkinnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before any handler runs, since a handler may run a nested message loop in which the
  // window is destroyed. After the switch only this value and the arguments are used, never `r`.
  const WNDPROC previous = PreviousProc(window);
  const int index = WindowIndexProperty(window);
  SkinWindowRecord* record = RecordAt(index);
  // An index can outlive its record or point at another window's after renumbering; such messages
  // are just passed on.
  if (record == nullptr || record->hwnd != window) return ChainTo(previous, window, message, wParam, lParam);
  SkinWindowRecord& r = *record;
  // The macros keep the sign, as coordinates can be negative. The values mean something only for
  // mouse messages.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_SIZE:
      OnSize(r);
      break;
    case WM_ACTIVATE:
      r.isActive = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
      break;
    case WM_ACTIVATEAPP:
      r.isActive = wParam ? 1 : 0;
      break;
    case WM_SETTEXT:
      if (r.showTitle && r.skinFrame && lParam != 0) {
        // The text comes from the message because the window still has its old title until the
        // message is chained.
        DrawCaptionTitle(index, true, std::wstring(reinterpret_cast<const wchar_t*>(lParam)));
      }
      break;
    case WM_PAINT:
      return OnPaint(window, index, wParam, lParam);
    case WM_ERASEBKGND:
      OnEraseBackground(r, reinterpret_cast<HDC>(wParam));
      // Non-zero reports the background as erased, so the class brush does not paint over the
      // picture.
      return 1;
    case WM_SHOWWINDOW:
      OnShowWindow(window, index, static_cast<BOOL>(wParam));
      break;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(r, reinterpret_cast<MINMAXINFO*>(lParam));
      break;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged(window, index);
      break;
    case WM_SYSCOMMAND:
      OnSysCommand(r, wParam);
      break;
    case WM_QUERYOPEN:
      // Sent when a minimized window is about to open. Clearing the flag now lets the coming
      // WM_SIZE through OnSize.
      r.isMinimized = 0;
      r.isRestoring = 1;
      break;
    case WM_SIZING:
      r.isSizing = 1;
      break;
    case WM_MOVING:
      r.isMoving = 1;
      break;
    case WM_EXITSIZEMOVE:
      r.isMoving = 0;
      r.isSizing = 0;
      break;
    case WM_CLOSE:
      // Runs before chaining, as the default handling of WM_CLOSE destroys the window.
      if (r.closeEffect == 2) CloseEffect(window);
      break;
    case WM_NCDESTROY:
      // The fade timer's id is the window handle's own value, as WM_TIMER below checks. Once the
      // record is removed `r` must not be used.
      KillTimer(window, reinterpret_cast<UINT_PTR>(window));
      RemoveWindowRecord(window);
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(window, index, x, y);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(window, index, x, y);
      break;
    case WM_LBUTTONUP:
      if (r.skinFrame) CaptionMouseUp(index);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDoubleClick(index, y);
      break;
    case WM_MOUSEHOVER:
      CaptionMouseHover(index);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave(index);
      break;
    case WM_TIMER:
      if (wParam == reinterpret_cast<WPARAM>(window)) CaptionFadeTimer(index);
      break;
    case WM_COMMAND:
      OnCommand(index, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      break;
    case WM_DRAWITEM:
      if (OnDrawItem(index, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return 1;
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      // A null brush means the hook leaves the control's colours to the previous procedure.
      if (HBRUSH brush =
              ControlHookControlColour(index, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    default:
      break;
  }
  return ChainTo(previous, window, message, wParam, lParam);
}
