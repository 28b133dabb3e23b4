/*
 * Moves pictures between a control's memory image, the screen and the skinned window's back
 * buffer, and holds the GDI+ helpers that painters share. A painter takes its background from
 * ControlBackground, draws over it, then passes the image to OutputKeyed for the screen and to a
 * back buffer copy. Back buffer and skin use the top-level window's client coordinates while
 * control images start at the control's own corner, so positions are converted through screen
 * coordinates. The back buffer's clip region is shared state: a copy that narrows it resets it
 * before returning. Fonts and glyphs live in function-local caches.
 */
#include "skin/controls/control_painting.h"

#include <map>
#include <tuple>

#include "image/image_ops.h"
#include "skin/controls/container.h"
#include "skin/controls/control_common.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

// The nearest ancestor below the top-level window that is an image box with children.
HWND ImageBoxAncestor(HWND control, HWND topLevel) {
  // The walk starts at the parent, so a control is not its own ancestor, and it stops before
  // testing the top-level window.
  for (HWND w = GetParent(control); w != nullptr && w != topLevel; w = GetParent(w)) {
    if (GetIntProp(w, kPropImageBoxWithChildren) == 1) return w;
  }
  return nullptr;
}

// Client point (0, 0) in screen coordinates. Subtracting it from a GetWindowRect result turns
// screen positions into client positions.
POINT ClientOrigin(HWND window) {
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  return origin;
}

// Where the control's window rectangle starts in the top-level window's client area (= back buffer).
bool PlaceInWindow(HWND control, const SkinWindowRecord& record, POINT* place) {
  RECT window = {};
  if (!GetWindowRect(control, &window)) return false;
  // A control at screen x 340 in a window whose client area starts at screen x 300 lands at x 40
  // in the back buffer.
  const POINT origin = ClientOrigin(record.hwnd);
  *place = {window.left - origin.x, window.top - origin.y};
  return true;
}

// Takes the rectangle of each visible direct child without WS_EX_TRANSPARENT out of the target's
// clip region, so that a following blit cannot cover the child's picture. Transparent children
// stay in the region because they show what is painted beneath them. The caller must reset the
// clip afterwards.
void ExcludeOpaqueChildren(HWND control, const SkinWindowRecord& record, HDC target) {
  const POINT origin = ClientOrigin(record.hwnd);
  for (HWND child = GetWindow(control, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_TRANSPARENT)) continue;
    RECT r = {};
    GetWindowRect(child, &r);
    ExcludeClipRect(target, r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
  }
}

// Shared frame of both back buffer copies: it finds the place, sets the clip and leaves the blit
// itself to `copy`, which receives the target position and size. The early returns come before the
// clip is touched, so they have nothing to undo.
template <typename Copy>
void CopyIntoBackBuffer(HWND control, const RECT& area, const RECT* excluded, Copy copy) {
  SkinWindowRecord* record = OwnerRecord(control);
  if (record == nullptr || record->backBuffer.Dc() == nullptr) return;
  POINT place = {};
  if (!PlaceInWindow(control, *record, &place)) return;
  HDC back = record->backBuffer.Dc();
  ExcludeOpaqueChildren(control, *record, back);
  if (excluded != nullptr) {
    ExcludeClipRect(back, place.x + excluded->left, place.y + excluded->top, place.x + excluded->right,
                    place.y + excluded->bottom);
  }
  // With the control at (40, 30) and an area of {2, 2, 102, 22}, the image's (0, 0) goes to (42,
  // 32) at a size of 100 x 20.
  copy(back, place.x + area.left, place.y + area.top, area.right - area.left, area.bottom - area.top);
  // The back buffer DC outlives this call. Without the reset, the areas excluded here would stay
  // closed to whatever is drawn into it next.
  SelectClipRgn(back, nullptr);
}

}  // namespace

bool ControlBackground(HWND control, const RECT& rect, MemoryDc& image) {
  SkinWindowRecord* record = OwnerRecord(control);
  if (record == nullptr) record = RecordAt(WindowIndexOf(control));
  if (record == nullptr) return false;
  RECT window = {};
  if (!GetWindowRect(control, &window)) return false;
  // The skin as rendered, not the back buffer: the back buffer already holds this control's last picture,
  // and painting translucent parts over it again would darken them with every repaint.
  HDC source = record->skinDc.Dc() != nullptr ? record->skinDc.Dc() : record->backBuffer.Dc();
  POINT origin = ClientOrigin(record->hwnd);
  // Inside an image box the scene replaces the skin as source, and the origin must change with it,
  // because the scene is measured from the box's client corner and not from the window's. A box
  // that has no scene yet leaves the skin in use.
  if (HWND box = ImageBoxAncestor(control, record->hwnd)) {
    if (HDC scene = reinterpret_cast<HDC>(GetIntProp(box, kPropImageBoxScene))) {
      source = scene;
      origin = ClientOrigin(box);
    }
  }
  if (source == nullptr) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // An empty rectangle is refused before a DC is made for it, so on true the image is at least 1 x
  // 1.
  if (width <= 0 || height <= 0 || !image.Create(width, height)) return false;
  const int sourceX = window.left - origin.x + rect.left, sourceY = window.top - origin.y + rect.top;
  BitBlt(image.Dc(), 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
  // The panel goes over the copied skin, which is why it comes after the BitBlt. It is given the
  // screen position of the image's corner.
  PaintEnclosingPanel(control, image.Dc(), window.left + rect.left, window.top + rect.top);
  return true;
}

// Colour 0 together with alpha 0 counts as not set and falls through to white. Black with alpha
// 128 is therefore used as given, and so is red with alpha 0, which FillBackground then skips as
// fully transparent.
gdip::ARGB BackgroundColour(HWND control, int defaultAlpha) {
  if (GetIntProp(control, kPropOwnBackground) == 1) {
    return ToArgb(static_cast<COLORREF>(GetIntProp(control, kPropOwnBackColour)),
                  static_cast<int>(GetIntProp(control, kPropOwnBackAlpha)));
  }
  const COLORREF colour = static_cast<COLORREF>(GetIntProp(control, kPropBackColour));
  const int alpha = static_cast<int>(GetIntProp(control, kPropBackAlpha));
  if (colour != 0 || alpha != 0) return ToArgb(colour, alpha);
  return ToArgb(0xFFFFFF, defaultAlpha);
}

int DefaultFillAlpha() { return ControlsTranslucent() ? Skin().controlFillAlpha : 255; }

void FillBackground(gdip::Graphics& graphics, HWND control, float x, float y, float width, float height,
                    int defaultAlpha) {
  const gdip::ARGB colour = BackgroundColour(control, defaultAlpha);
  // The program's fill is white at alpha 0: nothing to lay over the skin.
  if ((colour >> 24) == 0) return;
  FillRectSolid(graphics, colour, x, y, width, height);
}

// Clear overwrites pixels without blending, but it covers the whole surface unless clipped, so the
// clip confines it to the rectangle. ResetClip also drops a clip the caller had set before.
void ClearToKey(gdip::Graphics& graphics, float x, float y, float width, float height) {
  graphics.SetClipRect(x, y, width, height);
  graphics.Clear(kKeyArgb);
  graphics.ResetClip();
}

void CopyToBackBuffer(HWND control, HDC image, const RECT& area, const RECT* excluded) {
  CopyIntoBackBuffer(control, area, excluded, [image](HDC back, int x, int y, int w, int h) {
    BitBlt(back, x, y, w, h, image, 0, 0, SRCCOPY);
  });
}

void CopyToBackBufferKeyed(HWND control, HDC image, const RECT& area, COLORREF key) {
  // Source and target sizes are equal, so nothing is stretched and key pixels are matched exactly.
  CopyIntoBackBuffer(control, area, nullptr, [image, key](HDC back, int x, int y, int w, int h) {
    TransparentBlt(back, x, y, w, h, image, 0, 0, w, h, key);
  });
}

void RestoreBackBuffer(HWND control) {
  SkinWindowRecord* record = OwnerRecord(control);
  if (record == nullptr || record->backBuffer.Dc() == nullptr || record->skinDc.Dc() == nullptr) return;
  POINT place = {};
  if (!PlaceInWindow(control, *record, &place)) return;
  const RECT size = WindowRectAtOrigin(control);
  // Skin and back buffer share one coordinate system, so the same place serves as target and
  // source.
  BitBlt(record->backBuffer.Dc(), place.x, place.y, size.right, size.bottom, record->skinDc.Dc(), place.x, place.y,
         SRCCOPY);
}

void OutputKeyed(HWND control, HDC image, const RECT* excluded) {
  const RECT all = WindowRectAtOrigin(control);
  ScopedGetDC dc(control, DcArea::kWholeWindow);
  if (dc.Get() == nullptr) return;
  // This DC has its origin at the window's corner, not the client area's, so `excluded` applies
  // without conversion.
  if (excluded != nullptr) ExcludeClipRect(dc.Get(), excluded->left, excluded->top, excluded->right, excluded->bottom);
  TransparentBlt(dc.Get(), 0, 0, all.right, all.bottom, image, 0, 0, all.right, all.bottom, kKeyColour);
}

// A button 2 pixels high makes DrawDropButtonFace pass equal points (by and by + 2 - 2). Moving y2
// by one still gives a valid brush.
void FillPathGradient(gdip::Graphics& graphics, const gdip::Path& path, float x1, float y1, float x2, float y2,
                      gdip::ARGB from, gdip::ARGB to) {
  // GDI+ refuses a gradient whose two points coincide.
  if (x1 == x2 && y1 == y2) y2 += 1;
  gdip::LinearGradientBrush brush;
  if (brush.Create(x1, y1, x2, y2, from, to)) graphics.FillPath(brush, path);
}

void FillPathSolid(gdip::Graphics& graphics, const gdip::Path& path, gdip::ARGB colour) {
  // Nothing to lay over what is there; GDI+ would still blend a picture of the whole shape.
  if ((colour >> 24) == 0) return;
  gdip::SolidBrush brush;
  if (brush.Create(colour)) graphics.FillPath(brush, path);
}

void DrawPathPen(gdip::Graphics& graphics, const gdip::Path& path, gdip::ARGB colour, float width) {
  gdip::Pen pen;
  if (pen.Create(colour, width)) graphics.DrawPath(pen, path);
}

void DrawRectPen(gdip::Graphics& graphics, gdip::ARGB colour, float x, float y, float width, float height,
                 float penWidth) {
  gdip::Pen pen;
  if (pen.Create(colour, penWidth)) graphics.DrawRectangle(pen, x, y, width, height);
}

void FillRectSolid(gdip::Graphics& graphics, gdip::ARGB colour, float x, float y, float width, float height) {
  if ((colour >> 24) == 0) return;
  gdip::SolidBrush brush;
  if (brush.Create(colour)) graphics.FillRectangle(brush, x, y, width, height);
}

// The frame covers width + 1 by height + 1 pixels. Width 4 and height 3 give two rows of 5 pixels
// and two sides of 2, 14 in all. Since no pixel is filled twice, a translucent colour does not
// come out darker in the corners. Height 0 leaves one row, width 0 one column, and negative sizes
// draw nothing.
void FrameRect(gdip::Graphics& graphics, gdip::ARGB colour, int x, int y, int width, int height) {
  gdip::SolidBrush brush;
  if (width < 0 || height < 0 || !brush.Create(colour)) return;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  graphics.FillRectangle(brush, fx, fy, fw + 1, 1);
  if (height > 0) graphics.FillRectangle(brush, fx, fy + fh, fw + 1, 1);
  if (height > 1) {
    graphics.FillRectangle(brush, fx, fy + 1, 1, fh - 1);
    if (width > 0) graphics.FillRectangle(brush, fx + fw, fy + 1, 1, fh - 1);
  }
}

void FillBackgroundRing(gdip::Graphics& graphics, HWND control, int width, int height, const RECT& inner,
                        int defaultAlpha) {
  const gdip::ARGB colour = BackgroundColour(control, defaultAlpha);
  if ((colour >> 24) == 0) return;
  gdip::SolidBrush brush;
  if (!brush.Create(colour)) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float l = static_cast<float>(inner.left), t = static_cast<float>(inner.top);
  const float r = static_cast<float>(inner.right), b = static_cast<float>(inner.bottom);
  // Top and bottom strips take the full width, and the side strips fill the rows between them, so
  // nothing overlaps. For 100 x 50 with an inner rectangle of {2, 2, 82, 48} the strips are 100 x
  // 2, 100 x 2, 2 x 46 and 18 x 46. `inner` has to lie within the outer rectangle.
  graphics.FillRectangle(brush, 0, 0, w, t);
  graphics.FillRectangle(brush, 0, b, w, h - b);
  graphics.FillRectangle(brush, 0, t, l, b - t);
  graphics.FillRectangle(brush, r, t, w - r, b - t);
}

gdip::Path RoundedRect(float x, float y, float width, float height, float d) {
  gdip::Path path;
  if (path.Create()) RoundedRectPath(path, x, y, width, height, d);
  return path;
}

gdip::Path RectanglePath(float x, float y, float width, float height) {
  gdip::Path path;
  if (path.Create()) path.AddRectangle(x, y, width, height);
  return path;
}

// The key compares the size exactly, so 12 and 12.5 are separate fonts. Map nodes do not move when
// others are added and nothing is erased, so a returned pointer stays usable after later calls. A
// failed creation is not stored and is tried again next time. The map has no lock, so calls must
// not overlap across threads.
const gdip::Font* ControlGdipFont(const std::wstring& name, float size, int style) {
  static std::map<std::tuple<std::wstring, float, int>, gdip::Font> fonts;
  const auto key = std::make_tuple(name, size, style);
  auto found = fonts.find(key);
  if (found == fonts.end()) {
    gdip::Font font;
    if (!font.CreateFromName(name, size, style, Gdiplus::UnitPixel)) return nullptr;
    found = fonts.emplace(key, std::move(font)).first;
  }
  return &found->second;
}

const gdip::Bitmap& SkinGlyph(SkinImage image) {
  static std::map<SkinImage, gdip::Bitmap> glyphs;
  auto found = glyphs.find(image);
  // Whatever the decoder returns is kept, an empty bitmap included, so a glyph that fails to load
  // is not decoded again. DrawGlyph tests for that case.
  if (found == glyphs.end()) found = glyphs.emplace(image, LoadImageFromBytes(SkinImageBytes(image))).first;
  return found->second;
}

void DrawGlyph(gdip::Graphics& graphics, SkinImage image, float x, float y) {
  const gdip::Bitmap& glyph = SkinGlyph(image);
  if (glyph.Empty()) return;
  DrawImage(graphics, glyph, x, y, static_cast<float>(glyph.Width()), static_cast<float>(glyph.Height()));
}

void DrawDropButtonFace(gdip::Graphics& g, const RECT& button, bool hot) {
  const float bx = static_cast<float>(button.left), by = static_cast<float>(button.top);
  const float bw = static_cast<float>(button.right - button.left), bh = static_cast<float>(button.bottom - button.top);
  if (bw <= 0 || bh <= 0) return;
  const COLORREF accent = Skin().accentColour;
  // The outline is one pixel smaller than the button because a one-pixel pen also covers the far
  // edge: width 20 drawn as 19 fills pixels 0 to 19. The face then goes one pixel inside it.
  DrawPathPen(g, RoundedRect(bx, by, bw - 1, bh - 1, 4), hot ? ToArgb(accent, 200) : gdip::MakeArgb(35, 0, 0, 0));
  FillPathGradient(g, RoundedRect(bx + 1, by + 1, bw - 2, bh - 2, 1), bx + 1, by, bx + 1, by + bh - 2,
                   gdip::MakeArgb(hot ? 100 : 30, 255, 255, 255),
                   hot ? ToArgb(accent, 100) : gdip::MakeArgb(60, 255, 255, 255));
  // The arrow is centred by half the space left over: 17 wide with an arrow of 7 gives an offset
  // of 5.
  const gdip::Bitmap& arrow = SkinGlyph(SkinImage::kArrowDown);
  DrawGlyph(g, SkinImage::kArrowDown, bx + (bw - static_cast<float>(arrow.Width())) / 2,
            by + (bh - static_cast<float>(arrow.Height())) / 2);
}
