/*
 * Draws a skinned window in memory and copies the result to the screen. RenderWindow builds the
 * picture in the skin DC from the back: background, frame, title, buttons. It saves the caption
 * band before the title goes on, which lets DrawCaptionTitle later wipe an old title without a
 * full render. The finished picture goes to the back buffer, from which PresentBackBuffer serves
 * ordinary repaints. Copies to the screen first pass through ExcludeChildren so that they do not
 * overwrite the children.
 */
#include "skin/window_renderer.h"

#include <algorithm>
#include <vector>

#include "skin/caption_buttons.h"
#include "skin/colour_themes.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"
#include "skin/skin_properties.h"
#include "skin/window_basics.h"
#include "web/wide_text_win.h"

namespace {

bool IsEditClass(HWND child) { return ClassIs(child, "Edit"); }


bool IsSkinnedControl(HWND child) {
  return GetIntProp(child, kPropParentIndex) >= 1 || GetIntProp(child, kPropBarParentIndex) >= 1;
}

void PaintBackground(HDC dc, int w, int h) {
  ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(ThemeColour()));
  RECT all = {0, 0, w, h};
  FillRect(dc, &all, brush.Get());
}

// Two nested one-pixel outlines, dark outside and light inside. At a width of 400 the dark one
// runs from 0 to 399 and the light one from 1 to 398. Each is left out on its own if its path or
// pen cannot be created.
void DrawFrame(gdip::Graphics& g, int w, int h) {
  gdip::Path outer, inner;
  gdip::Pen dark, light;
  if (outer.Create() && dark.Create(gdip::MakeArgb(155, 0, 0, 0), 1)) {
    RoundedRectPath(outer, 0, 0, static_cast<float>(w - 1), static_cast<float>(h - 1), 7);
    g.DrawPath(dark, outer);
  }
  if (inner.Create() && light.Create(gdip::MakeArgb(140, 255, 255, 255), 1)) {
    RoundedRectPath(inner, 1, 1, static_cast<float>(w - 3), static_cast<float>(h - 3), 6);
    g.DrawPath(light, inner);
  }
}

void DrawTitleText(gdip::Graphics& g, const SkinWindowRecord& record, const TitleLayout& layout,
                   const std::wstring& text) {
  gdip::Font font;
  gdip::StringFormat format;
  if (!font.CreateFromName(WideFromText(record.titleFontName), static_cast<float>(record.titleFontSize),
                           record.titleBold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular, Gdiplus::UnitWorld) ||
      !format.Create(Gdiplus::StringFormatFlagsLineLimit)) {
    return;
  }
  format.SetAlign(Gdiplus::StringAlignmentNear);
  format.SetLineAlign(Gdiplus::StringAlignmentNear);
  const float left = static_cast<float>(layout.textLeft), top = static_cast<float>(layout.textTop),
              width = static_cast<float>(layout.width), height = static_cast<float>(layout.height);
  gdip::SolidBrush halo, face;
  if (halo.Create(ToArgb(record.titleOutlineColour, 150))) {
    // The outline is the same text drawn four times, one pixel to each side. The face has to come
    // last to lie on top.
    const float shifts[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : shifts)
      g.DrawString(text, font, Gdiplus::RectF(left + s[0], top + s[1], width, height), format, halo);
  }
  if (face.Create(ToArgb(record.titleColour)))
    g.DrawString(text, font, Gdiplus::RectF(left, top, width, height), format, face);
}

}  // namespace

void ExcludeChildren(const SkinWindowRecord& record, HDC dc, ChildClip rule) {
  const bool translucent = Skin().translucentControls == 1;
  for (HWND child = GetWindow(record.hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    const bool transparent = (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0;
    bool exclude;
    if (rule == ChildClip::kPresent) {
      exclude = !transparent || translucent;
    } else {
      // Edit boxes stay excluded even when skinned, so an erase does not wipe their text.
      exclude = !transparent && (!IsSkinnedControl(child) || IsEditClass(child));
    }
    if (!exclude) continue;
    RECT r;
    GetWindowRect(child, &r);
    // Passing two points converts the whole rectangle from screen to client coordinates.
    MapWindowPoints(nullptr, record.hwnd, reinterpret_cast<POINT*>(&r), 2);
    // A child reaching from -10 to 50 is cut to 0 to 50. One wholly outside shrinks to an empty
    // rectangle and excludes nothing.
    r.left = std::clamp<LONG>(r.left, 0, record.clientWidth);
    r.right = std::clamp<LONG>(r.right, 0, record.clientWidth);
    r.top = std::clamp<LONG>(r.top, 0, record.clientHeight);
    r.bottom = std::clamp<LONG>(r.bottom, 0, record.clientHeight);
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
}

void RenderWindow(int index, bool present) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return;
  HWND window = record->hwnd;
  RECT client = {};
  GetClientRect(window, &client);
  const int w = client.right, h = client.bottom;
  // A minimized or not yet sized window has nothing to draw; its old surfaces stay.
  if (w <= 0 || h <= 0) return;
  if (record->skinFrame && present) {
    SetWindowRgn(window, nullptr, FALSE);
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    // The system owns the region after this call, so it must not be deleted here. The added 1
    // makes up for the region stopping short of its right and bottom coordinates.
    SetWindowRgn(window, CreateRoundRectRgn(0, 0, w + 1, h + 1, 5, 5), FALSE);
  }
  // Returning here leaves needsFullPaint as it was, so a pending render is tried again at the next
  // WM_PAINT.
  if (!record->skinDc.Create(w, h)) return;
  HDC skin = record->skinDc.Dc();
  PaintBackground(skin, w, h);
  {
    // The block ends the Graphics object before the plain GDI copies below, so no GDI+ drawing is
    // still outstanding when they read the DC.
    gdip::Graphics g(skin);
    if (record->skinFrame) {
      DrawFrame(g, w, h);
      // BitBlt bypasses GDI+, so the frame must have reached the DC first. The cache has to hold
      // the frame but neither title nor buttons.
      g.Flush();
      if (record->captionCacheDc.Create(w, record->captionHeight)) {
        BitBlt(record->captionCacheDc.Dc(), 0, 0, w, record->captionHeight, skin, 0, 0, SRCCOPY);
      }
      if (record->showTitle) DrawCaptionTitle(index, false, WindowText(window), &g);
      for (int i = 1; i <= record->ButtonCount(); ++i) DrawCaptionButton(index, i, true, false, 0, &g);
    }
  }
  if (record->backBuffer.Create(w, h)) BitBlt(record->backBuffer.Dc(), 0, 0, w, h, skin, 0, 0, SRCCOPY);
  if (present) {
    ScopedGetDC screen(window);
    if (screen.Get() != nullptr) {
      ExcludeChildren(*record, screen.Get(), ChildClip::kPresent);
      BitBlt(screen.Get(), 0, 0, w, h, skin, 0, 0, SRCCOPY);
    }
  }
  // The recorded size is what ExcludeChildren clamps against on later copies.
  record->needsFullPaint = 0;
  record->clientWidth = w;
  record->clientHeight = h;
  // The controls come last, since those not excluded from the copy have just been painted over.
  if (present) ControlHookRepaintControls(index);
}

void PresentBackBuffer(int index) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr || record->backBuffer.Dc() == nullptr) return;
  RECT bounds = {};
  GetWindowRect(record->hwnd, &bounds);
  ScopedGetDC screen(record->hwnd);
  if (screen.Get() == nullptr) return;
  ExcludeChildren(*record, screen.Get(), ChildClip::kPresent);
  BitBlt(screen.Get(), 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top, record->backBuffer.Dc(), 0, 0,
         SRCCOPY);
}

// Serves two callers: a full render passes its Graphics and copies the result itself, while a
// title change passes none, erases first and then updates back buffer and screen here.
void DrawCaptionTitle(int index, bool onlyTitle, const std::optional<std::wstring>& text, gdip::Graphics* graphics) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr || record->skinDc.Dc() == nullptr) return;
  HDC skin = record->skinDc.Dc();
  const TitleLayout layout = LayoutCaptionTitle(record->skinDc.Width(), record->stripWidth, record->hideIcon != 0);
  // The icon and the erasing use plain GDI on the same DC, so the caller's pending GDI+ drawing
  // has to land before them.
  if (graphics != nullptr) graphics->Flush();
  if (onlyTitle && record->captionCacheDc.Dc() != nullptr) {
    // The cache holds the caption band only; rows below it are not the title's to erase.
    const int rows = std::min(layout.height, record->captionCacheDc.Height() - layout.y0);
    // With a 25-row cache and a title of height 24 starting at row 6, 19 rows are restored. A
    // title starting below the band gives zero or less and nothing is copied.
    if (rows > 0)
      BitBlt(skin, layout.x0, layout.y0, layout.width, rows, record->captionCacheDc.Dc(), layout.x0, layout.y0,
             SRCCOPY);
  }
  if (!record->hideIcon && Skin().appIcon != nullptr) {
    DrawIconEx(skin, layout.x0, layout.y0, Skin().appIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
  }
  const std::wstring title = text.has_value() ? *text : WindowText(record->hwnd);
  {
    // Used only when the caller gave no Graphics. It ends with the block, so the text is in the DC
    // before the copies below.
    gdip::Graphics own;
    gdip::Graphics* g = graphics;
    if (g == nullptr && own.CreateFromHdc(skin)) g = &own;
    if (g != nullptr) DrawTitleText(*g, *record, layout, title);
  }
  if (!onlyTitle) return;
  const int top = kFrameBorder;
  // Without this copy the next ordinary WM_PAINT would bring back the old title.
  if (record->backBuffer.Dc() != nullptr) {
    BitBlt(record->backBuffer.Dc(), layout.x0, top, layout.width, layout.height, skin, layout.x0, top, SRCCOPY);
  }
  ScopedGetDC screen(record->hwnd);
  if (screen.Get() != nullptr) {
    ExcludeChildren(*record, screen.Get(), ChildClip::kPresent);
    BitBlt(screen.Get(), layout.x0, top, layout.width, layout.height, skin, layout.x0, top, SRCCOPY);
  }
}

void InvalidateControlCaches(HWND window, bool containersOnly) {
  // The hook works by record index, so the handle is looked up first; a window without a record
  // gives an index below 1.
  ControlHookInvalidateCaches(FindWindowRecord(window), window, containersOnly);
}
