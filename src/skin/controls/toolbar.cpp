/*
 * Paints toolbars in the skin's style in place of the system's drawing, while the toolbar control
 * keeps its buttons, layout and input. BarProc takes WM_PAINT and calls PaintBar, which asks the
 * control for its current buttons, composes background, panels, glyphs and texts in a memory
 * image, and copies that to the screen and the back buffer. The buttons are read anew for each
 * paint, so no copy has to be kept in step. Only the font comes from the bar's record; other
 * messages go on to the procedure that was there before.
 */
#include "skin/controls/toolbar.h"

#include <commctrl.h>

#include <vector>

#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

// Width in pixels of the strip at a button's right edge that holds the drop-down triangle; glyph
// and text are laid out in what remains.
constexpr int kDropWidth = 12;

// Toolbars carry their index and procedure under their own names: a toolbar with children is also a
// container, whose procedure sits in front of this one under the usual names.
BarRecord* Record(HWND bar) {
  ControlLists* lists = ControlListsOf(bar);
  if (lists == nullptr) return nullptr;
  BarRecord* record = lists->bars.At(static_cast<int>(GetIntProp(bar, kPropBarIndex)));
  // The stored index alone is not enough: the record at that position must also name this bar, or
  // another bar's record could be used.
  return record != nullptr && record->handle == bar ? record : nullptr;
}

// Uses the bar's own property for the earlier procedure. Going through the usual one on a toolbar
// that is also a container could lead back to this procedure.
LRESULT ChainBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  return ChainTo(reinterpret_cast<WNDPROC>(GetIntProp(bar, kPropBarPreviousProc)), bar, message, wParam, lParam);
}

struct Button {
  TBBUTTON info = {};
  RECT rect = {};
  std::wstring text;
};

// Collects the buttons that are not hidden, separators included, with rectangles in the bar's
// client coordinates. A button the control does not return is left out.
std::vector<Button> Buttons(HWND bar) {
  std::vector<Button> buttons;
  const int count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    Button b;
    if (!SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b.info))) continue;
    if (b.info.fsState & TBSTATE_HIDDEN) continue;
    SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b.rect));
    // The first call, without a buffer, returns the length without the terminating null, or -1
    // when there is no text. A four-character text thus gets a buffer of five for the second call.
    const LRESULT length = SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(b.info.idCommand), 0);
    if (length > 0) {
      std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
      SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(b.info.idCommand),
                   reinterpret_cast<LPARAM>(text.data()));
      b.text = text.data();
    }
    buttons.push_back(b);
  }
  return buttons;
}

bool IsSeparator(const TBBUTTON& info) { return (info.fsStyle & BTNS_SEP) != 0; }
// Both drop-down styles are treated alike and reserve the same strip for the triangle.
bool HasDrop(const TBBUTTON& info) { return (info.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) != 0; }

// Draws what lies under glyphs and texts: the bar's sheen, its bottom line, the separators and the
// panels of pressed, checked or hot buttons.
void DrawPanels(gdip::Graphics& g, const std::vector<Button>& buttons, int hotIndex, float w, float h) {
  const COLORREF accent = Skin().accentColour;
  FillPathGradient(g, RectanglePath(0, 0, w, h), 0, 0, 0, h, gdip::MakeArgb(80, 255, 255, 255),
                   gdip::MakeArgb(15, 255, 255, 255));
  {
    gdip::Pen line;
    // Drawn before smoothing is switched on, so the one-pixel line is not softened.
    if (line.Create(gdip::MakeArgb(50, 0, 0, 0), 1)) g.DrawLine(line, 0, h - 1, w, h - 1);
  }
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const Button& b = buttons[i];
    const float x = static_cast<float>(b.rect.left), y = static_cast<float>(b.rect.top);
    const float bw = static_cast<float>(b.rect.right - b.rect.left), bh = static_cast<float>(b.rect.bottom - b.rect.top);
    if (IsSeparator(b.info)) {
      gdip::LinearGradientBrush fade;
      gdip::Pen pen;
      // The gradient reaches one pixel beyond the line at both ends. A linear gradient repeats
      // outside its range, which could otherwise put a dark pixel at the faded end.
      if (fade.Create(0, y + 2, 0, y + bh - 2, gdip::MakeArgb(70, 0, 0, 0), gdip::MakeArgb(0, 0, 0, 0)) &&
          pen.CreateFromBrush(fade, 1)) {
        g.DrawLine(pen, x + bw / 2, y + 3, x + bw / 2, y + bh - 3);
      }
      continue;
    }
    const bool enabled = (b.info.fsState & TBSTATE_ENABLED) != 0;
    const bool down = (b.info.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    // Sits inside the button's edges: a 40 x 36 button gets a panel of 36 x 32, offset by 1.5.
    gdip::Path panel = RoundedRect(x + 1.5f, y + 1.5f, bw - 4, bh - 4, 4);
    // Pressed or checked wins over hot. A disabled button gets no panel, even when it is checked.
    if (down && enabled) {
      FillPathGradient(g, panel, x, y, x, y + bh, ToArgb(accent, 120), gdip::MakeArgb(90, 255, 255, 255));
      DrawPathPen(g, panel, gdip::MakeArgb(100, 0, 0, 0));
    } else if (static_cast<int>(i) == hotIndex && enabled) {
      FillPathSolid(g, panel, gdip::MakeArgb(140, 255, 255, 255));
      FillPathGradient(g, panel, x, y, x, y + bh, ToArgb(accent, 30), ToArgb(accent, 100));
      DrawPathPen(g, panel, ToArgb(accent, 180));
    }
  }
  g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
}

// Where a button's glyph goes: centred above the text, or at the left in a list-style bar.
POINT GlyphPlace(const Button& b, SIZE glyph, bool listStyle) {
  // Centring leaves out the drop strip: a 52 pixel wide drop-down button has 40 left, so a 16
  // pixel glyph starts 12 from its left edge.
  const int dropRoom = HasDrop(b.info) ? kDropWidth : 0;
  const int width = b.rect.right - b.rect.left - dropRoom, height = b.rect.bottom - b.rect.top;
  // A button without text has its glyph centred in both directions, in a list-style bar too.
  if (listStyle || b.text.empty()) {
    const int x = listStyle && !b.text.empty() ? b.rect.left + 4 : b.rect.left + (width - glyph.cx) / 2;
    return {x, b.rect.top + (height - glyph.cy) / 2};
  }
  return {b.rect.left + (width - glyph.cx) / 2, b.rect.top + 3};
}

// Works in two passes: GDI draws the image list first, and only then is a Graphics object opened
// on the same DC for texts and triangles, so the two do not interleave.
void DrawGlyphsAndTexts(HWND bar, const BarRecord& record, HDC dc, const std::vector<Button>& buttons) {
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
  SIZE glyph = {0, 0};
  int gx = 0, gy = 0;
  // Without an image list the glyph size stays zero, and list-style texts move left by the missing
  // width.
  if (images != nullptr && ImageList_GetIconSize(images, &gx, &gy)) glyph = {gx, gy};
  const bool listStyle = (GetWindowLongPtrW(bar, GWL_STYLE) & TBSTYLE_LIST) != 0;
  for (const Button& b : buttons) {
    // Negative image indexes are special values of the toolbar, such as "no image", and not
    // positions in the image list.
    if (IsSeparator(b.info) || images == nullptr || b.info.iBitmap < 0) continue;
    const POINT at = GlyphPlace(b, glyph, listStyle);
    const bool enabled = (b.info.fsState & TBSTATE_ENABLED) != 0;
    ImageList_DrawEx(images, b.info.iBitmap, dc, at.x, at.y, 0, 0, CLR_NONE, CLR_NONE,
                     ILD_TRANSPARENT | (enabled ? 0 : ILD_BLEND50));
  }
  gdip::Graphics g(dc);
  const gdip::Font* font = ControlGdipFont(record.fontName, record.fontSize, record.fontStyle);
  gdip::StringFormat format;
  gdip::SolidBrush black, grey;
  // If the font or one of the drawing objects cannot be had, the texts are left out but the drop
  // triangles are still drawn.
  const bool canWrite = font != nullptr &&
                        format.Create(Gdiplus::StringFormatFlagsNoWrap) && black.Create(gdip::MakeArgb(255, 0, 0, 0)) &&
                        grey.Create(ToArgb(kDisabledTextColour, 255));
  if (canWrite) {
    // List-style text starts beside the glyph and is centred vertically; otherwise it is centred
    // at the bottom of the button, below the glyph.
    format.SetAlign(listStyle ? Gdiplus::StringAlignmentNear : Gdiplus::StringAlignmentCenter);
    format.SetLineAlign(listStyle ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentFar);
  }
  for (const Button& b : buttons) {
    if (IsSeparator(b.info)) continue;
    const float dropRoom = HasDrop(b.info) ? static_cast<float>(kDropWidth) : 0;
    const float x = static_cast<float>(b.rect.left), y = static_cast<float>(b.rect.top);
    const float w = static_cast<float>(b.rect.right - b.rect.left), h = static_cast<float>(b.rect.bottom - b.rect.top);
    if (canWrite && !b.text.empty()) {
      // The glyph starts 4 pixels in, so 6 leaves a gap of 2 after it. With a 16 pixel glyph the
      // text starts at x + 22, and a 100 pixel wide drop-down button leaves it 100 - 12 - 22 = 66.
      const float textLeft = listStyle ? x + 6 + static_cast<float>(glyph.cx) : x;
      const Gdiplus::RectF layout(textLeft, y, x + w - dropRoom - textLeft, h - 3);
      g.DrawString(b.text, *font, layout, format, (b.info.fsState & TBSTATE_ENABLED) ? black : grey);
    }
    if (HasDrop(b.info)) {
      const gdip::Bitmap& triangle = SkinGlyph(SkinImage::kDropTriangle);
      // Centres the triangle in the strip: one 6 pixels wide starts 3 pixels into the 12.
      DrawGlyph(g, SkinImage::kDropTriangle, x + w - dropRoom + (dropRoom - static_cast<float>(triangle.Width())) / 2,
                y + (h - static_cast<float>(triangle.Height())) / 2);
    }
  }
}

}  // namespace

// Draws the whole client area, not just the invalid part, and does nothing for a bar without a
// record. `area` is the client area's place within the window, while `dc` starts at the client
// origin, so the copy to the screen goes to 0, 0.
void PaintBar(HWND bar, HDC dc) {
  BarRecord* record = Record(bar);
  if (record == nullptr) return;
  const RECT area = ClientRectInWindow(bar);
  const int width = area.right - area.left, height = area.bottom - area.top;
  MemoryDc image;
  // The image starts as what lies behind the bar, since the layers drawn over it are translucent.
  // Without it there is nothing to blend with, and the bar is not painted.
  if (!ControlBackground(bar, area, image)) return;
  const std::vector<Button> buttons = Buttons(bar);
  const int hot = static_cast<int>(SendMessageW(bar, TB_GETHOTITEM, 0, 0));
  {
    gdip::Graphics g(image.Dc());
    FillBackground(g, bar, 0, 0, static_cast<float>(width), static_cast<float>(height), Skin().controlFillAlpha);
    DrawPanels(g, buttons, hot, static_cast<float>(width), static_cast<float>(height));
  }
  DrawGlyphsAndTexts(bar, *record, image.Dc(), buttons);
  BitBlt(dc, 0, 0, width, height, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(bar, image.Dc(), area);
}

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  // A bar whose record is gone falls back to its earlier procedure for each message, painting
  // included.
  if (Record(bar) == nullptr) return ChainBar(bar, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The DC from BeginPaint is not used for drawing. The call is needed to validate the window,
      // without which WM_PAINT would keep coming.
      BeginPaint(bar, &ps);
      {
        // The bar's child windows draw themselves.
        ScopedGetDC dc(bar, nullptr, DCX_CACHE | DCX_CLIPCHILDREN);
        if (dc.Get() != nullptr) PaintBar(bar, dc.Get());
      }
      EndPaint(bar, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased. PaintBar replaces each pixel from its finished image, so
      // erasing first would only cause flicker.
      return 1;
    case WM_NCPAINT:
      return DefWindowProcW(bar, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
    case WM_SIZE:
    case WM_MOVE:
    case WM_MOUSELEAVE:
    case WM_KILLFOCUS: {
      // The bar's own repaint after these may cover only part of it; the panel is drawn whole.
      const LRESULT result = ChainBar(bar, message, wParam, lParam);
      // Comes after the chained call, so that it also covers what the control did in answer to the
      // message.
      InvalidateRect(bar, nullptr, FALSE);
      return result;
    }
    default:
      break;
  }
  return ChainBar(bar, message, wParam, lParam);
}
