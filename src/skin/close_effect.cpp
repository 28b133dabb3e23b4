#include "skin/close_effect.h"

#include "image/image_ops.h"
#include "skin/gdi_scoped.h"
#include "skin/memory_dc.h"
#include "skin/skin_geometry.h"

namespace {

// The whole window as it shows on the screen, in a device-dependent bitmap the caller owns.
HBITMAP CaptureWindow(HWND window, int width, int height) {
  ScopedGetDC windowDc(window, DcArea::kWholeWindow);
  if (windowDc.Get() == nullptr) return nullptr;
  ScopedCompatibleDC copy(windowDc.Get());
  HBITMAP raw = CreateCompatibleBitmap(windowDc.Get(), width, height);
  if (copy.Get() != nullptr && raw != nullptr) {
    ScopedSelectObject selected(copy.Get(), raw);
    BitBlt(copy.Get(), 0, 0, width, height, windowDc.Get(), 0, 0, SRCCOPY);
  }
  return raw;
}

// The window as it shows on the screen, as a 32-bit bitmap with opaque alpha in a registered memory DC.
HDC SnapshotWindow(HWND window, int width, int height) {
  ScopedGdiObject<HBITMAP> raw(CaptureWindow(window, width, height));
  // Through GDI+ the picture gains an alpha channel of 255, which the per-pixel blend of the frames needs.
  HBITMAP opaque = OpaqueArgbCopy(raw.Get());
  if (opaque == nullptr) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    DeleteObject(opaque);
    return nullptr;
  }
  RegisterMemoryDc(dc, opaque, SelectObject(dc, opaque));
  return dc;
}

}  // namespace

void CloseEffect(HWND window) {
  CloseEffect(window, [window](const CloseEffectFrame& f, HDC picture) {
    ScopedGetDC screen(nullptr);
    POINT position = {f.x, f.y};
    SIZE size = {f.width, f.height};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(f.alpha), AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen.Get(), &position, &size, picture, &source, 0, &blend, ULW_ALPHA);
    Sleep(static_cast<DWORD>(f.sleepMs));
  });
}

void CloseEffect(HWND window, const CloseEffectShow& show) {
  RECT client = {};
  GetClientRect(window, &client);
  LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  if (exStyle & WS_EX_LAYERED) SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
  RECT bounds = {};
  GetWindowRect(window, &bounds);
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  HDC snapshot = SnapshotWindow(window, width, height);
  HDC frame = CreateMemoryDc(client.right, client.bottom);
  if (frame != nullptr) SetStretchBltMode(frame, COLORONCOLOR);
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  for (const CloseEffectFrame& f : CloseEffectFrames(bounds.left, bounds.top, width, height)) {
    if (snapshot != nullptr && frame != nullptr) {
      StretchBlt(frame, 0, 0, f.width, f.height, snapshot, 0, 0, width, height, SRCCOPY);
    }
    show(f, frame);
  }
  FreeMemoryDc(snapshot);
  FreeMemoryDc(frame);
}
