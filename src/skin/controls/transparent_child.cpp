/*
 * Puts the skin behind a child control that still draws its own content. Erasing composes the
 * background in a memory DC and copies it to the DC the message brought. Painting is left to the
 * previous procedure, after which the finished pixels go from the control's DC to the back buffer.
 */
#include "skin/controls/transparent_child.h"

#include "skin/controls/control_colours.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"

namespace {

// Fills the client area of `dc` with the skin behind the control; its own background properties apply, and
// without them nothing is laid over the skin.
void EraseWithSkin(HWND control, HDC dc) {
  const RECT client = ClientRectInWindow(control);
  const int width = client.right - client.left, height = client.bottom - client.top;
  MemoryDc image;
  if (!ControlBackground(control, client, image)) return;
  {
    // The inner scope ends the Graphics before the BitBlt, so its drawing has reached the bitmap
    // by then.
    gdip::Graphics g(image.Dc());
    FillBackground(g, control, 0, 0, static_cast<float>(width), static_cast<float>(height), 0);
  }
  BitBlt(dc, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
}

}  // namespace

LRESULT CALLBACK TransparentChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (!ControlsTranslucent()) break;
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      EraseWithSkin(control, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_PAINT: {
      // Must run first: the copy below picks up what this call has drawn.
      const LRESULT result = ChainToPrevious(control, message, wParam, lParam);
      ScopedGetDC dc(control);
      if (dc.Get() != nullptr) CopyToBackBuffer(control, dc.Get(), ClientRectInWindow(control));
      return result;
    }
    case WM_DESTROY:
      DropControlBrush(control);
      break;
    default:
      break;
  }
  return ChainToPrevious(control, message, wParam, lParam);
}
