#include "skin/controls/control_colours.h"

#include <algorithm>
#include <vector>

#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/colour_themes.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

constexpr int kDropDownListAlpha = 220;
constexpr int kTintAlpha = 30;

// The drop-down lists made translucent so far.
std::vector<HWND>& DropDownLists() {
  static std::vector<HWND> lists;
  return lists;
}

SIZE ClientSize(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  return {std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
}

// The theme's tint at alpha 30 over transparent white, flattened onto white for GDI.
HBITMAP TintBitmap(SIZE size) {
  gdip::Bitmap bitmap;
  if (!bitmap.Create(size.cx, size.cy)) return nullptr;
  {
    gdip::Graphics g;
    if (!g.CreateFromImage(bitmap)) return nullptr;
    g.Clear(gdip::MakeArgb(0, 255, 255, 255));
    FillRectSolid(g, ToArgb(ThemeColour(), kTintAlpha), 0, 0, static_cast<float>(size.cx), static_cast<float>(size.cy));
  }
  return bitmap.CreateHbitmap(gdip::MakeArgb(255, 255, 255, 255));
}

COLORREF TintOverWhite() {
  const COLORREF tint = ThemeColour();
  auto mix = [](int channel) { return (255 * (255 - kTintAlpha) + channel * kTintAlpha) / 255; };
  return RGB(mix(GetRValue(tint)), mix(GetGValue(tint)), mix(GetBValue(tint)));
}

// The skin behind the child's client area with the background rule over it, as a bitmap of its own.
// `middle` receives the colour at its centre.
HBITMAP SkinBackgroundBitmap(HWND child, COLORREF* middle) {
  const RECT client = ClientRectInWindow(child);
  const int width = client.right - client.left, height = client.bottom - client.top;
  MemoryDc image;
  if (!ControlBackground(child, client, image)) return nullptr;
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, child, 0, 0, static_cast<float>(width), static_cast<float>(height), DefaultFillAlpha());
  }
  *middle = GetPixel(image.Dc(), width / 2, height / 2);
  ScopedGetDC screen(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), width, height);
  if (bitmap == nullptr) return nullptr;
  ScopedCompatibleDC copy(screen.Get());
  if (copy.Get() == nullptr) {
    DeleteObject(bitmap);
    return nullptr;
  }
  ScopedSelectObject selected(copy.Get(), bitmap);
  BitBlt(copy.Get(), 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  return bitmap;
}

// Makes a pattern brush of the bitmap and hands both to the control, which keeps them until its next answer.
HBRUSH HandOverBrush(HWND control, HBITMAP bitmap) {
  if (bitmap == nullptr) return nullptr;
  HBRUSH brush = CreatePatternBrush(bitmap);
  if (brush == nullptr) {
    DeleteObject(bitmap);
    return nullptr;
  }
  // The bitmap is kept with the brush and deleted with it: a handle deleted now could be reused by another
  // object by the time the property's bitmap is deleted.
  SetIntProp(control, kPropBrush, reinterpret_cast<INT_PTR>(brush));
  SetIntProp(control, kPropBrushBitmap, reinterpret_cast<INT_PTR>(bitmap));
  return brush;
}

}  // namespace

void DropControlBrush(HWND control) {
  if (HGDIOBJ brush = reinterpret_cast<HGDIOBJ>(GetIntProp(control, kPropBrush))) DeleteObject(brush);
  if (HGDIOBJ bitmap = reinterpret_cast<HGDIOBJ>(GetIntProp(control, kPropBrushBitmap))) DeleteObject(bitmap);
  SetIntProp(control, kPropBrush, 0);
  SetIntProp(control, kPropBrushBitmap, 0);
}

HBRUSH AnswerControlColour(HWND child, HDC dc, bool disabledColour) {
  const bool disabled = disabledColour && !IsWindowEnabled(child);
  SetTextColor(dc, static_cast<COLORREF>(GetIntProp(child, disabled ? kPropDisabledTextColour : kPropTextColour)));
  SetBkMode(dc, TRANSPARENT);
  DropControlBrush(child);
  if (WindowIndexOf(child) == 0) {
    SetBkColor(dc, TintOverWhite());
    return HandOverBrush(child, TintBitmap(ClientSize(child)));
  }
  COLORREF middle = CLR_INVALID;
  HBITMAP bitmap = SkinBackgroundBitmap(child, &middle);
  // List boxes fill their rows with the background colour whatever the mode: make it the skin's.
  if (middle != CLR_INVALID) SetBkColor(dc, middle);
  return HandOverBrush(child, bitmap);
}

bool IsDropDownList(HWND window) {
  return ClassIs(window, "ComboLBox") && GetAncestor(window, GA_PARENT) == GetDesktopWindow();
}

HBRUSH AnswerDropDownListColour(HWND list, HDC dc) {
  auto& lists = DropDownLists();
  if (std::find(lists.begin(), lists.end(), list) == lists.end()) {
    SetWindowLongPtrW(list, GWL_EXSTYLE, GetWindowLongPtrW(list, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(list, kKeyColour, kDropDownListAlpha, LWA_COLORKEY | LWA_ALPHA);
    lists.push_back(list);
  }
  SetTextColor(dc, static_cast<COLORREF>(GetIntProp(list, kPropTextColour)));
  SetBkMode(dc, TRANSPARENT);
  // List boxes fill their items with the background colour whatever the mode: make it the brush's colour.
  SetBkColor(dc, TintOverWhite());
  DropControlBrush(list);
  // A pop-up list belongs to no skinned window: its background is the tint, not a piece of a window's skin.
  return HandOverBrush(list, TintBitmap(ClientSize(list)));
}

void ForgetDropDownLists() {
  for (HWND list : DropDownLists()) DropControlBrush(list);
  DropDownLists().clear();
}

int RememberedDropDownListCount() { return static_cast<int>(DropDownLists().size()); }
