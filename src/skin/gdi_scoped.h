#pragma once
// Owners for the GDI resources the skin engine takes for the length of one call: a window's DC, an object it
// creates, an object selected into a DC. Each gives back what it holds on every path.
#include <windows.h>

// Which part of a window a DC covers: the client area (GetDC) or the whole window, frame included
// (GetWindowDC).
enum class DcArea { kClient, kWholeWindow };

// A window's DC for the length of one call, released on every path.
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND window, DcArea area = DcArea::kClient)
      : window_(window), dc_(area == DcArea::kClient ? GetDC(window) : GetWindowDC(window)) {}
  // GetDCEx; a clip region given is the DC's from then on.
  ScopedGetDC(HWND window, HRGN clip, DWORD flags) : window_(window), dc_(GetDCEx(window, clip, flags)) {}
  ~ScopedGetDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory DC compatible with `dc` for the length of one call (not one of the registered memory DCs).
class ScopedCompatibleDC {
 public:
  explicit ScopedCompatibleDC(HDC dc) : dc_(CreateCompatibleDC(dc)) {}
  ~ScopedCompatibleDC() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  ScopedCompatibleDC(const ScopedCompatibleDC&) = delete;
  ScopedCompatibleDC& operator=(const ScopedCompatibleDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

template <typename T>
class ScopedGdiObject {
 public:
  explicit ScopedGdiObject(T object = nullptr) : object_(object) {}
  ~ScopedGdiObject() {
    if (object_ != nullptr) DeleteObject(object_);
  }
  ScopedGdiObject(const ScopedGdiObject&) = delete;
  ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
  T Get() const { return object_; }

 private:
  T object_;
};

class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
