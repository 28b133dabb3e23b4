#pragma once
// A skinned top-level window to put controls on, with the engine started once, a message pump, pixel reads
// from the window's own surface and screenshots kept in the test output folder.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/gdiplus_objects.h"
#include "image/image_ops.h"
#include "skin/controls/control_setup.h"
#include "skin/skin.h"
#include "skin/skin_properties.h"
#include "skin_test_support.h"

namespace controls_test {

constexpr COLORREF kLakeBlue = 14662942;   // 湖蓝
constexpr COLORREF kSkyBlue = 15507712;    // 天蓝
constexpr COLORREF kViolet = 8854111;      // 紫罗兰
constexpr COLORREF kAccent = 0xDDCA22;

// The common-control classes the demo and the checks create, registered once, and the skin engine started once
// for the whole test program.
inline void StartEngineOnce() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_INTERNET_CLASSES |
                                                        ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_PROGRESS_CLASS |
                                                        ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
  }
  EnsureSkinEngine();
}

inline void Pump(DWORD milliseconds = 60) { PumpFor(static_cast<int>(milliseconds)); }

// 0x00RRGGBB, as a screenshot shows it.
using Pixel = DWORD;

inline int Red(Pixel p) { return (p >> 16) & 0xFF; }
inline int Green(Pixel p) { return (p >> 8) & 0xFF; }
inline int Blue(Pixel p) { return p & 0xFF; }
inline Pixel FromColorref(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// `over` laid on `under` at `alpha`, the way GDI+ composites onto an opaque surface.
inline Pixel Blend(Pixel under, Pixel over, int alpha) {
  auto mix = [alpha](int u, int o) { return (o * alpha + u * (255 - alpha) + 127) / 255; };
  return (mix(Red(under), Red(over)) << 16) | (mix(Green(under), Green(over)) << 8) | mix(Blue(under), Blue(over));
}

inline bool Near(Pixel a, Pixel b, int tolerance = 6) {
  return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
         std::abs(Blue(a) - Blue(b)) <= tolerance;
}

inline std::string Hex(Pixel p) {
  char text[16];
  snprintf(text, sizeof text, "#%06lX", static_cast<unsigned long>(p & 0xFFFFFF));
  return text;
}

// The window's picture as it is on its surface (children included), top-down 0x00RRGGBB rows.
class Picture {
 public:
  explicit Picture(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = p[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
  }
  Pixel At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFFFFFFFF;
    return pixels_[static_cast<size_t>(y) * width_ + x];
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Writes the picture as a PNG into the test output folder (LUMORA_TEST_OUTPUT), when there is one.
  void Save(const std::string& name) const {
    const char* folder = std::getenv("LUMORA_TEST_OUTPUT");
    if (folder == nullptr || *folder == 0) return;
    std::vector<Pixel> opaque(pixels_);
    for (Pixel& p : opaque) p |= 0xFF000000;
    Gdiplus::GpBitmap* raw = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromScan0(width_, height_, width_ * 4, PixelFormat32bppARGB,
                                                       reinterpret_cast<BYTE*>(opaque.data()), &raw) != Gdiplus::Ok) {
      return;
    }
    gdip::Bitmap bitmap;
    bitmap.Reset(raw);
    const std::string png = SaveAsPng(bitmap);
    std::string path = std::string(folder) + "/" + name + ".png";
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    if (path.size() > 1 && path[0] == '\\') path = "Z:" + path;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
    CloseHandle(file);
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Pixel> pixels_;
};

// The window's client point of a control's point (x, y) in the control's window coordinates.
inline POINT InWindow(HWND top, HWND control, int x, int y) {
  RECT r = {};
  GetWindowRect(control, &r);
  POINT p = {r.left + x, r.top + y};
  ScreenToClient(top, &p);
  return p;
}

// GetGuiResources where the system counts, else the process's GDI handle table (Wine's count is always 0).
inline int GdiObjects() { return GdiObjectCount(); }

// A skinned, borderless top-level window in the program's look. Children are made by `build` before the
// window is skinned, as the program's windows make theirs in their creation handlers.
class SkinnedWindow {
 public:
  // `afterSkin` runs once the window is skinned, before it is shown (containers, image boxes).
  SkinnedWindow(int width, int height, const std::function<void(HWND)>& build, COLORREF theme = kLakeBlue,
                const wchar_t* title = L"Lumora controls", const std::function<void(HWND)>& afterSkin = nullptr) {
    StartEngineOnce();
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc = {};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
      wc.lpszClassName = L"LumoraControlsTestWindow";
      RegisterClassExW(&wc);
      registered = true;
    }
    window_ = CreateWindowExW(0, L"LumoraControlsTestWindow", title, WS_POPUP | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 40,
                              40, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (build) build(window_);
    ApplyTheme(std::string(), std::string(), static_cast<int>(theme), std::nullopt, 4);
    SetSkinOptions(1, 0, 0);
    SkinWindow(window_, ProgramWindowOptions());
    if (afterSkin) afterSkin(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    Pump(150);
  }
  ~SkinnedWindow() {
    if (IsWindow(window_)) DestroyWindow(window_);
    Pump(20);
  }
  SkinnedWindow(const SkinnedWindow&) = delete;
  SkinnedWindow& operator=(const SkinnedWindow&) = delete;

  HWND Get() const { return window_; }
  int Index() const { return FindWindowRecord(window_); }
  SkinWindowRecord* Record() const { return RecordAt(Index()); }
  Picture Shot() const { return Picture(window_); }

 private:
  HWND window_ = nullptr;
};

inline HWND MakeChild(HWND parent, DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y,
                      int w, int h, int id = 0) {
  HWND child = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

// An image list of one 16 x 16 picture in a solid colour; the caller destroys it.
inline HIMAGELIST SolidImageList(COLORREF colour) {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, picture);
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT all = {0, 0, 16, 16};
  FillRect(memory, &all, brush);
  DeleteObject(brush);
  SelectObject(memory, old);
  DeleteDC(memory);
  ImageList_Add(images, picture, nullptr);
  DeleteObject(picture);
  return images;
}

}  // namespace controls_test
