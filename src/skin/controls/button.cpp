/*
 * Paints and runs skinned push buttons, toggles, check boxes and radio buttons. ButtonProc looks
 * up the button's record, updates it from the messages, and passes on to the previous procedure
 * what it does not answer itself. A paint combines the state bits, composes the picture off screen
 * over the control background, and copies the result to the window and to the back buffer. Hot
 * push buttons do not appear at once: a list of timer-driven fades blends the finished picture in.
 * The record holds focus, press and toggle state, while the owner window's record knows which
 * control is hot.
 */
#include "skin/controls/button.h"

#include <windowsx.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "image/image_ops.h"
#include "skin/controls/control_common.h"
#include "skin/controls/control_painting.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

using namespace Gdiplus::DllExports;

namespace {

// A COLORREF keeps red in the lowest byte, so this is red 0x22, green 0xCA, blue 0xDD.
constexpr COLORREF kFocusGlowColour = 0xDDCA22;
constexpr UINT kFadeTickMs = 20;
constexpr int kFadeFrames = 10;
// Ten ticks of 20 ms make a fade of about 200 ms. The last tick blends with 10 * 25 = 250; the
// product of steps and frames must stay within 255, because it is cast to a BYTE.
constexpr int kFadeAlphaStep = 25;

// Frames of the check box (0 checked, 3 unchecked, 1 and 4 on the way) and the cells of the check-mark strip
// that show them.
constexpr int kFrameChecked = 0;
constexpr int kFrameUnchecked = 3;
// Frame numbers are not cell numbers: frame 0 is cell 3, and frame 3 reaches the default, cell 2.
int StripCellOfFrame(int frame) {
  switch (frame) {
    case 0: return 3;  // boxed tick
    case 1: return 5;  // pale box
    case 4: return 4;  // tick on a pale box
    default: return 2; // empty box
  }
}
constexpr int kDisabledCell = 6;
constexpr int kCellWidth = 21;
constexpr int kCellHeight = 16;
constexpr int kRadioSize = 13;
// One pixel clear of the 21-pixel glyph cell, which is drawn at x 0.
constexpr int kCheckTextLeft = 22;

// --- hover fades ------------------------------------------------------------------------------------------------

struct FadeAnimation {
  HWND target = nullptr;
  // Held from StartFade to EndFade, since the ticks draw outside of any paint message.
  HDC dc = nullptr;
  RECT destination = {};
  // The fade's own copy of the finished picture; the picture it came from is gone once the paint
  // returns.
  MemoryDc image;
  int frame = 0;
  // Id chosen by the system, and the key by which FadeTick finds its fade.
  UINT_PTR timer = 0;
  bool layered = false;
};

std::vector<std::unique_ptr<FadeAnimation>>& Fades() {
  static std::vector<std::unique_ptr<FadeAnimation>> fades;
  return fades;
}

// Releases what a fade holds, and also serves a fade that StartFade could only half set up.
// Clearing dc keeps a second call from releasing it twice. The caller takes the entry out of the
// list.
void EndFade(FadeAnimation& fade) {
  KillTimer(nullptr, fade.timer);
  if (fade.dc != nullptr) ReleaseDC(fade.target, fade.dc);
  fade.dc = nullptr;
  fade.image.Free();
}

// Without an argument the fades of all buttons stop; with one, just those of that button. The
// picture on screen stays as the last tick left it.
void StopFades(HWND onlyTarget = nullptr) {
  auto& fades = Fades();
  for (auto it = fades.begin(); it != fades.end();) {
    if (onlyTarget == nullptr || (*it)->target == onlyTarget) {
      EndFade(**it);
      it = fades.erase(it);
    } else {
      ++it;
    }
  }
}

void CALLBACK FadeTick(HWND, UINT, UINT_PTR timer, DWORD) {
  auto& fades = Fades();
  auto it = std::find_if(fades.begin(), fades.end(), [timer](const auto& f) { return f->timer == timer; });
  // Killing a timer does not remove a tick already in the queue, so one may still arrive for a
  // fade that has ended.
  if (it == fades.end()) {
    KillTimer(nullptr, timer);
    return;
  }
  FadeAnimation& fade = **it;
  ++fade.frame;
  const RECT& d = fade.destination;
  // Every tick blends over what the earlier ticks left, so the picture comes in faster than the
  // alpha suggests: after alphas 25 and 50 about 27 percent of the old look is already covered.
  // The alpha is constant for the whole picture; its own alpha channel is not used.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(fade.frame * kFadeAlphaStep), 0};
  AlphaBlend(fade.dc, d.left, d.top, d.right - d.left, d.bottom - d.top, fade.image.Dc(), 0, 0,
             d.right - d.left, d.bottom - d.top, blend);
  if (fade.frame >= kFadeFrames) {
    // `fade` refers into the list, so its resources are released before the entry is erased.
    EndFade(fade);
    fades.erase(it);
  }
}

void StartFade(HWND target, const RECT& destination, HDC finished) {
  auto fade = std::make_unique<FadeAnimation>();
  const int w = destination.right - destination.left, h = destination.bottom - destination.top;
  if (!fade->image.Create(w, h)) return;
  BitBlt(fade->image.Dc(), 0, 0, w, h, finished, 0, 0, SRCCOPY);
  fade->target = target;
  fade->destination = destination;
  fade->dc = GetDC(target);
  fade->layered = (GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
  // With no window given, the id argument is ignored and the system makes a new one. The ticks
  // come through the thread's message loop, so the fade stands still while the thread is busy.
  fade->timer = SetTimer(nullptr, 0, kFadeTickMs, FadeTick);
  if (fade->dc == nullptr || fade->timer == 0) {
    EndFade(*fade);
    return;
  }
  Fades().push_back(std::move(fade));
}

// --- drawing ----------------------------------------------------------------------------------------------------

ButtonRecord* Record(HWND button) { return FindControlRecord(button, &ControlLists::buttons); }

// A missing name or size falls back to a default face and to size 12. The font is not the caller's
// to delete.
const gdip::Font* MakeFont(const ButtonRecord& record) {
  const std::wstring& name = record.fontName.empty() ? std::wstring(L"\x5B8B\x4F53") : record.fontName;
  return ControlGdipFont(name, record.fontSize > 0 ? record.fontSize : 12, record.fontStyle);
}

COLORREF TextColour(HWND button, const ButtonRecord& record, bool disabled) {
  if (record.kind == kAccentButton && !disabled) return RGB(255, 255, 255);
  return static_cast<COLORREF>(GetIntProp(button, disabled ? kPropDisabledTextColour : kPropTextColour));
}

// Without BS_MULTILINE the label stays on one line. An ampersand in the text underlines the next
// character. If the format cannot be created an empty one comes back, so callers test Get().
gdip::StringFormat LabelFormat(HWND button, Gdiplus::StringAlignment align) {
  gdip::StringFormat format;
  const bool multiline = (GetWindowLongPtrW(button, GWL_STYLE) & BS_MULTILINE) != 0;
  if (!format.Create(multiline ? 0 : Gdiplus::StringFormatFlagsNoWrap)) return format;
  format.SetAlign(align);
  format.SetLineAlign(Gdiplus::StringAlignmentCenter);
  GdipSetStringFormatHotkeyPrefix(format.Get(), Gdiplus::HotkeyPrefixShow);
  return format;
}

// On a failure `bounds` is left as the caller set it, so it should start out empty, as in
// PaintCheckLike.
void DrawLabel(gdip::Graphics& g, HWND button, const ButtonRecord& record, const Gdiplus::RectF& layout, bool disabled,
               Gdiplus::StringAlignment align, Gdiplus::RectF* bounds = nullptr) {
  const gdip::Font* font = MakeFont(record);
  gdip::StringFormat format = LabelFormat(button, align);
  gdip::SolidBrush brush;
  if (font == nullptr || format.Get() == nullptr || !brush.Create(ToArgb(TextColour(button, record, disabled), 255))) {
    return;
  }
  g.DrawString(record.text, *font, layout, format, brush);
  if (bounds != nullptr) {
    *bounds = {};
    GdipMeasureString(g.Get(), record.text.c_str(), static_cast<INT>(record.text.size()), font->Get(), &layout,
                      format.Get(), bounds, nullptr, nullptr);
  }
}

// Measures with the same font and format as the left-aligned label. It gives 0 for an empty text
// or a failed font, which DrawPushContent treats as having no label.
float LabelWidth(gdip::Graphics& g, HWND button, const ButtonRecord& record, const Gdiplus::RectF& layout) {
  const gdip::Font* font = MakeFont(record);
  gdip::StringFormat format = LabelFormat(button, Gdiplus::StringAlignmentNear);
  if (font == nullptr || format.Get() == nullptr || record.text.empty()) return 0;
  Gdiplus::RectF bounds = {};
  GdipMeasureString(g.Get(), record.text.c_str(), static_cast<INT>(record.text.size()), font->Get(), &layout,
                    format.Get(), &bounds, nullptr, nullptr);
  return bounds.Width;
}

// Kind 0: the rounded gradient face, with the hover, focus and pressed looks over it.
void DrawDefaultFace(gdip::Graphics& g, UINT state, float w, float h) {
  const COLORREF accent = Skin().accentColour;
  // One pixel less in width and height keeps the one-pixel outline inside the button.
  gdip::Path face = RoundedRect(0, 0, w - 1, h - 1, 5);
  FillPathSolid(g, face, gdip::MakeArgb(160, 255, 255, 255));
  if (state & ODS_DISABLED) {
    // A disabled face is finished in this branch, so hover, focus and press do not show on it.
    FillPathSolid(g, face, ToArgb(0xC0C0C0, 255));
    gdip::LinearGradientBrush blend;
    if (blend.Create(0, 0, 0, h, gdip::MakeArgb(10, 255, 255, 255), gdip::MakeArgb(50, 255, 255, 255))) {
      const gdip::ARGB colours[3] = {gdip::MakeArgb(10, 255, 255, 255), gdip::MakeArgb(10, 0, 0, 0),
                                     gdip::MakeArgb(50, 255, 255, 255)};
      const float positions[3] = {0, 0.5f, 1};
      // Replaces the brush's two colours with three stops: light at the top, a faint dark in the
      // middle, lighter at the bottom.
      GdipSetLinePresetBlend(static_cast<Gdiplus::GpLineGradient*>(blend.Get()), colours, positions, 3);
      g.FillPath(blend, face);
    }
    DrawPathPen(g, face, gdip::MakeArgb(80, 0, 0, 0));
    return;
  }
  FillPathGradient(g, face, 0, 0, 0, h, gdip::MakeArgb(30, 255, 255, 255), ToArgb(0x808080, 60));
  // Hover takes precedence over focus, so a focused button under the pointer shows no glow. The
  // pressed look is a separate layer that goes over any of them.
  if (state & ODS_HOTLIGHT) {
    FillPathGradient(g, face, 0, 0, 0, h, ToArgb(accent, 60), gdip::MakeArgb(80, 255, 255, 255));
    FillPathGradient(g, face, 0, 0, 0, h, ToArgb(accent, 30), gdip::MakeArgb(100, 255, 255, 255));
    DrawPathPen(g, face, gdip::MakeArgb(150, 0, 0, 0));
    DrawPathPen(g, face, ToArgb(accent, 100));
  } else if (state & ODS_FOCUS) {
    // The three outlines lie over each other, so the glow is strongest on the line itself: three
    // layers of alpha 120 cover about 85 percent there, against 47 percent at the outer edge,
    // which the widest pen alone reaches.
    for (float width : {1.0f, 2.0f, 3.0f}) DrawPathPen(g, face, ToArgb(kFocusGlowColour, 120), width);
    DrawPathPen(g, face, gdip::MakeArgb(80, 0, 0, 0));
  } else {
    DrawPathPen(g, face, gdip::MakeArgb(120, 0, 0, 0));
  }
  if (state & ODS_SELECTED) {
    FillPathGradient(g, RoundedRect(2, 2, w - 5, h - 5, 5), 0, 2, 0, h - 2, ToArgb(accent, 60),
                     gdip::MakeArgb(100, 255, 255, 255));
  }
}

// Kind 1: nothing but the skin until the pointer, the focus or a press calls for a face.
void DrawFlatFace(gdip::Graphics& g, UINT state, float w, float h) {
  if (state & (ODS_HOTLIGHT | ODS_SELECTED)) {
    // Dropping the focus bit keeps the glow from showing on a button that is pressed but not hot.
    DrawDefaultFace(g, state & ~ODS_FOCUS, w, h);
  } else if ((state & ODS_FOCUS) && !(state & ODS_DISABLED)) {
    DrawPathPen(g, RoundedRect(0, 0, w - 1, h - 1, 5), ToArgb(Skin().accentColour, 160));
  }
}

// Integer arithmetic rounds down: 70 percent of 221 is 154. `percent` must not exceed 100, since
// RGB keeps only the low byte of each channel and a larger result would wrap round.
COLORREF Shade(COLORREF colour, int percent) {
  return RGB(GetRValue(colour) * percent / 100, GetGValue(colour) * percent / 100, GetBValue(colour) * percent / 100);
}

// Kind 3: the accent colour fills the face; hover lightens it, a press darkens it.
void DrawAccentFace(gdip::Graphics& g, UINT state, float w, float h) {
  if (state & ODS_DISABLED) {
    DrawDefaultFace(g, state, w, h);
    return;
  }
  const COLORREF accent = Skin().accentColour;
  const COLORREF deep = Shade(accent, 70);
  gdip::Path face = RoundedRect(0, 0, w - 1, h - 1, 5);
  FillPathGradient(g, face, 0, 0, 0, h, ToArgb(accent, 230), ToArgb(deep, 240));
  // A light sheen over the upper half, drawn before the press and hover veils so that they tint it
  // too.
  FillPathGradient(g, RoundedRect(1, 1, w - 3, h / 2, 4), 0, 1, 0, h / 2 + 1, gdip::MakeArgb(90, 255, 255, 255),
                   gdip::MakeArgb(20, 255, 255, 255));
  // Press wins over hover: a hot button that is held down gets darker, not lighter.
  if (state & ODS_SELECTED) {
    FillPathSolid(g, face, gdip::MakeArgb(50, 0, 0, 0));
  } else if (state & ODS_HOTLIGHT) {
    FillPathSolid(g, face, gdip::MakeArgb(45, 255, 255, 255));
  }
  DrawPathPen(g, face, ToArgb(Shade(accent, 50), 220));
  if (state & ODS_FOCUS) DrawPathPen(g, RoundedRect(2, 2, w - 5, h - 5, 4), gdip::MakeArgb(150, 255, 255, 255));
}

// An image look: the face of the state, out of four side by side, stretched over the button with its
// corners kept (nine parts, corners a third of the face at most and 6 pixels at most).
void DrawImageSkinFace(gdip::Graphics& g, const gdip::Bitmap& faces, UINT state, float w, float h) {
  // Faces run normal, hot, pressed, disabled from left to right. When several bits are set,
  // disabled comes first, then pressed, then hot.
  const int index = (state & ODS_DISABLED) ? 3 : (state & ODS_SELECTED) ? 2 : (state & ODS_HOTLIGHT) ? 1 : 0;
  const float cellW = faces.Width() / 4.0f, cellH = static_cast<float>(faces.Height());
  // For an 80 x 21 image a cell is 20 x 21 and the corner 6, the smallest of 6, 6 and 7. On a
  // button 12 pixels wide it drops to 4, so that the corners cannot overlap.
  const float corner = std::min({6.0f, std::floor(cellW / 3), std::floor(cellH / 3), std::floor(w / 3),
                                 std::floor(h / 3)});
  const float left = cellW * index;
  // The four edges bound three columns. For the pressed face of that 80-pixel image, left is 40
  // and the edges are 40, 46, 54 and 60.
  const float sx[4] = {left, left + corner, left + cellW - corner, left + cellW};
  const float sy[4] = {0, corner, cellH - corner, cellH};
  const float dx[4] = {0, corner, w - corner, w};
  const float dy[4] = {0, corner, h - corner, h};
  // Smoothing would mix in pixels from beyond the part being stretched, such as those of the next
  // face. The mode is set back afterwards because the label is drawn with the same Graphics.
  g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      DrawImageAlpha(g, faces,
                     Gdiplus::RectF(dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]),
                     Gdiplus::RectF(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]), 1.0f);
    }
  }
  g.SetInterpolationMode(Gdiplus::InterpolationModeDefault);
}

// Decoded images are shared by buttons with the same bytes and stay until the program ends. A
// failed decode is kept as an empty bitmap, so it is not repeated. Map entries do not move, so a
// returned reference stays valid when others are added.
const gdip::Bitmap& ImageSkinOf(const ButtonRecord& record) {
  static std::map<std::string, gdip::Bitmap> decoded;
  auto found = decoded.find(record.imageSkin);
  if (found == decoded.end()) found = decoded.emplace(record.imageSkin, LoadImageFromBytes(record.imageSkin)).first;
  return found->second;
}

void DrawPushFace(gdip::Graphics& g, const ButtonRecord& record, UINT state, float w, float h) {
  // An image that decodes replaces the look of any kind, including the toggle's shadow below. One
  // that does not decode falls back to the kind's drawn face.
  if (!record.imageSkin.empty() && !ImageSkinOf(record).Empty()) {
    DrawImageSkinFace(g, ImageSkinOf(record), state, w, h);
    return;
  }
  switch (record.kind) {
    case kFlatButton: DrawFlatFace(g, state, w, h); break;
    case kAccentButton: DrawAccentFace(g, state, w, h); break;
    default: DrawDefaultFace(g, state, w, h); break;
  }
  // A toggle that is down looks sunk in, whatever the theme: a shadow under its upper edge.
  if (record.kind == kToggleButton && record.checked && !(state & ODS_DISABLED)) {
    FillPathGradient(g, RoundedRect(1, 1, w - 3, h - 3, 5), 0, 1, 0, h / 2, gdip::MakeArgb(60, 0, 0, 0),
                     gdip::MakeArgb(0, 0, 0, 0));
  }
}

constexpr int kImageGap = 4;

// The label centred in (0, 2, w, h); with an image the two are centred as one group, the image first. Gives
// where the image goes, in button coordinates, or (-1, -1) for none.
POINT DrawPushContent(gdip::Graphics& g, HWND button, const ButtonRecord& record, UINT state, float w, float h) {
  const bool disabled = (state & ODS_DISABLED) != 0;
  const Gdiplus::RectF layout(0, 2, w, h - 2);
  int imageW = 0, imageH = 0;
  // Without a usable image the label has the button to itself. The checks on index and list come
  // first, so the size is asked for only when both are set.
  if (record.imageIndex < 0 || record.images == nullptr || !ImageList_GetIconSize(record.images, &imageW, &imageH)) {
    DrawLabel(g, button, record, layout, disabled, Gdiplus::StringAlignmentCenter);
    return {-1, -1};
  }
  const float textW = LabelWidth(g, button, record, layout);
  const float group = imageW + (textW > 0 ? kImageGap + textW : 0);
  // In a button 100 wide, an image of 16 and a text of 40 form a group of 60: the image starts at
  // 20 and the label at 40. A group too wide for the button starts at the left edge.
  const float left = std::max(0.0f, std::floor((w - group) / 2));
  if (textW > 0) {
    DrawLabel(g, button, record, Gdiplus::RectF(left + imageW + kImageGap, 2, w - left - imageW - kImageGap, h - 2),
              disabled, Gdiplus::StringAlignmentNear);
  }
  // The image moves one pixel right and down while the button is pressed; the label keeps its
  // place.
  const int pressed = (state & ODS_SELECTED) ? 1 : 0;
  return {static_cast<LONG>(left) + pressed, static_cast<LONG>((h - imageH) / 2) + pressed};
}

void DrawCheckGlyph(gdip::Graphics& g, int frame, bool disabled, bool hot, float h) {
  // Centres the 16-pixel cell vertically on a whole pixel, so its picture is not blurred: in a box
  // 21 high it starts at 2.
  const float top = std::floor((h - kCellHeight) / 2);
  const gdip::Bitmap& cell = Skin().checkMarkStrip.StripCell(disabled ? kDisabledCell : StripCellOfFrame(frame));
  if (!cell.Empty()) DrawImage(g, cell, 0, top, kCellWidth, kCellHeight);
  if (hot && !disabled) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    DrawPathPen(g, RoundedRect(3, top + 1, 14, 14, 4), ToArgb(Skin().accentColour, 200));
    g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
  }
}

void DrawRadioGlyph(gdip::Graphics& g, bool checked, bool disabled, bool hot, float h) {
  const COLORREF accent = Skin().accentColour;
  const float size = kRadioSize, x = 3, y = std::floor((h - size) / 2);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  gdip::Path ring;
  if (ring.Create()) ring.AddEllipse(x, y, size - 1, size - 1);
  if (disabled) {
    FillPathSolid(g, ring, ToArgb(0xC0C0C0, 200));
  } else {
    FillPathGradient(g, ring, x, y, x, y + size, gdip::MakeArgb(240, 255, 255, 255),
                     gdip::MakeArgb(170, 235, 235, 235));
  }
  DrawPathPen(g, ring, hot && !disabled ? ToArgb(accent, 220) : gdip::MakeArgb(disabled ? 60 : 120, 0, 0, 0));
  if (checked) {
    gdip::Path dot;
    // The ring is 12 across at x and the dot 6 across at x + 3, so both are centred on x + 6.
    if (dot.Create()) dot.AddEllipse(x + 3, y + 3, size - 7, size - 7);
    const COLORREF deep = RGB(GetRValue(accent) * 3 / 5, GetGValue(accent) * 3 / 5, GetBValue(accent) * 3 / 5);
    FillPathGradient(g, dot, x, y + 3, x, y + size - 4, disabled ? ToArgb(0x909090, 255) : ToArgb(accent, 255),
                     disabled ? ToArgb(0x606060, 255) : ToArgb(deep, 255));
  }
  g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
}

// Check boxes and radio buttons; `frame` is a tick-animation frame, or -1 for the box's state.
void PaintCheckLike(HWND button, HDC dc, UINT state, int frame) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  RECT client = {};
  GetClientRect(button, &client);
  const RECT area = ClientRectInWindow(button);
  const float w = static_cast<float>(client.right), h = static_cast<float>(client.bottom);
  MemoryDc image;
  if (!ControlBackground(button, area, image)) return;
  const bool disabled = (state & ODS_DISABLED) != 0, hot = (state & ODS_HOTLIGHT) != 0;
  const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  {
    // The block ends the Graphics before the plain GDI copies below read the picture.
    gdip::Graphics g(image.Dc());
    FillBackground(g, button, 0, 0, w, h, Skin().controlFillAlpha);
    if (record->kind == kCheckBox) {
      DrawCheckGlyph(g, frame >= 0 ? frame : (checked ? kFrameChecked : kFrameUnchecked), disabled, hot, h);
    } else {
      DrawRadioGlyph(g, checked, disabled, hot, h);
    }
    Gdiplus::RectF bounds;
    DrawLabel(g, button, *record, Gdiplus::RectF(kCheckTextLeft, 0, w - kCheckTextLeft, h), disabled,
              Gdiplus::StringAlignmentNear, &bounds);
    // The ring follows the measured text, so a box without a label shows no focus ring.
    if ((state & ODS_FOCUS) && bounds.Width > 0) {
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      DrawPathPen(g, RoundedRect(bounds.X - 2, bounds.Y, bounds.Width + 3, bounds.Height, 4),
                  ToArgb(Skin().accentColour, 160));
      g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    }
  }
  BitBlt(dc, 0, 0, client.right, client.bottom, image.Dc(), 0, 0, SRCCOPY);
  CopyToBackBuffer(button, image.Dc(), area);
}

// Push buttons of every look into `dc` over `rect`; a hot look fades in when `fade` allows.
void PaintPushFace(HWND button, HDC dc, UINT state, const RECT& rect, bool fade) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  // A toggle that is down is drawn with the pressed look, also when nobody is pressing it.
  if (record->kind == kToggleButton && record->checked) state |= ODS_SELECTED;
  const RECT client = ClientRectInWindow(button);
  // `rect` is in button coordinates; the background and the back buffer need the same place in
  // window coordinates.
  const RECT area = {client.left + rect.left, client.top + rect.top, client.left + rect.right,
                     client.top + rect.bottom};
  MemoryDc image;
  if (!ControlBackground(button, area, image)) return;
  POINT imageAt = {-1, -1};
  {
    gdip::Graphics g(image.Dc());
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    DrawPushFace(g, *record, state, w, h);
    imageAt = DrawPushContent(g, button, *record, state, w, h);
  }
  // An image list draws with GDI, so this waits until the Graphics above is gone.
  if (imageAt.x >= 0) {
    const UINT style = ILD_TRANSPARENT | ((state & ODS_DISABLED) ? ILD_BLEND50 : 0);
    ImageList_Draw(record->images, record->imageIndex, image.Dc(), imageAt.x, imageAt.y, style);
  }
  CopyToBackBuffer(button, image.Dc(), area);
  // Stops the fades of all buttons, not just this one. A running fade would blend its older
  // picture over the one about to show, and as fades start only here, at most one runs at a time.
  StopFades();
  if (fade && (state & ODS_HOTLIGHT)) {
    // In this case nothing goes to `dc`: the ticks bring the picture in through the fade's own DC.
    StartFade(button, rect, image.Dc());
  } else {
    BitBlt(dc, rect.left, rect.top, width, height, image.Dc(), 0, 0, SRCCOPY);
  }
}

// The state a paint of the button's own shows: focus, disabled, pressed and hot as they are now.
UINT CurrentState(HWND button, const ButtonRecord& record) {
  UINT state = record.focused ? ODS_FOCUS : 0;
  if (!IsWindowEnabled(button)) state |= ODS_DISABLED;
  if (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) state |= ODS_SELECTED;
  const SkinWindowRecord* window = OwnerRecord(button);
  // The hot control is known by its kind and index together. Since hotId 0 means that nothing is
  // hot, the last test keeps a button whose index reads 0 from matching it.
  if (window != nullptr && window->hotKind == kHotButton &&
      window->hotId == static_cast<int>(GetIntProp(button, kPropWindowIndex)) && window->hotId != 0) {
    state |= ODS_HOTLIGHT;
  }
  return state;
}

void Repaint(HWND button) {
  if (ButtonRecord* record = Record(button)) PaintButton(button, CurrentState(button, *record));
}

// Plays the way to the state the box already has. Turning on shows frames 1, 3, 4, 0 with 125 ms
// of waits, turning off 4, 3, 1, 3 with 135 ms. The thread sleeps in between, so it handles no
// input or timers meanwhile.
void PlayTickAnimation(HWND button) {
  const bool checked = SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  const UINT state = CurrentState(button, *record);
  ScopedGetDC dc(button);
  if (dc.Get() == nullptr) return;
  const struct {
    int frame;
    DWORD waitMs;
  } steps[] = {{checked ? 1 : 4, 50}, {3, 45}, {checked ? 4 : 1, checked ? 30u : 40u},
               {checked ? kFrameChecked : kFrameUnchecked, 0}};
  for (const auto& step : steps) {
    PaintCheckLike(button, dc.Get(), state, step.frame);
    if (step.waitMs > 0) Sleep(step.waitMs);
  }
}

bool IsCheckLike(int kind) { return kind == kRadioButton || kind == kCheckBox; }

// Set while a mouse release runs through the previous procedure, which toggles an automatic box.
HWND g_releasing = nullptr;

LRESULT OnSetCheck(HWND button, ButtonRecord& record, WPARAM wParam, LPARAM lParam) {
  // Read before the message is passed on; comparing afterwards tells a real change from setting
  // the same state again.
  const LRESULT before = SendMessageW(button, BM_GETCHECK, 0, 0);
  // Copied first, so the record is not touched after the previous procedure has run.
  const int kind = record.kind;
  const LRESULT result = ChainToPrevious(button, BM_SETCHECK, wParam, lParam);
  const bool toggledByClick = g_releasing == button && SendMessageW(button, BM_GETCHECK, 0, 0) != before;
  // The tick plays when a click actually turned the box, at the release that turns it.
  if (kind == kCheckBox && toggledByClick && GetIntProp(button, kPropTickAnimation) == 1) {
    PlayTickAnimation(button);
  } else {
    Repaint(button);
  }
  return result;
}

// A release that completes a click (the button shows pushed and a mouse release is on it) turns a toggle over
// before the parent hears BN_CLICKED, so the parent reads the new state.
LRESULT ReleaseToggle(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // This must be read before the message is passed on, since the release clears the pushed state.
  // The key release needs no point test.
  bool clicked = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  if (message == WM_LBUTTONUP) {
    RECT client = {};
    GetClientRect(button, &client);
    const POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    clicked = clicked && PtInRect(&client, at);
  }
  // Flipped before chaining for the parent's sake. The repaint afterwards looks the record up anew
  // and does nothing if a click handler removed the button.
  if (ButtonRecord* record = Record(button); record != nullptr && clicked) record->checked = record->checked ? 0 : 1;
  const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
  Repaint(button);
  return result;
}

void OnMouseMove(HWND button) {
  SkinWindowRecord* window = OwnerRecord(button);
  if (window == nullptr) return;
  TrackMouseLeave(button);
  // Painting happens only when the button newly becomes hot; otherwise each movement of the
  // pointer would restart the fade.
  if (BecomeHot(*window, button, kHotButton)) {
    ButtonRecord* record = Record(button);
    if (record != nullptr) PaintButton(button, CurrentState(button, *record) | ODS_HOTLIGHT);
  }
}

}  // namespace

int RunningFadeCount() { return static_cast<int>(Fades().size()); }

void PaintPushButton(HWND button, HDC dc, UINT state, const RECT& rect) {
  PaintPushFace(button, dc, state, rect, true);
}

// Paints straight to the window, outside of WM_PAINT. The disabled bit is added here, so callers
// may pass a partial state, as the mouse-leave case does.
void PaintButton(HWND button, UINT state) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return;
  if (!IsWindowEnabled(button)) state |= ODS_DISABLED;
  ScopedGetDC dc(button);
  if (dc.Get() == nullptr) return;
  RECT client = {};
  GetClientRect(button, &client);
  if (IsCheckLike(record->kind)) {
    PaintCheckLike(button, dc.Get(), state, -1);
  } else {
    PaintPushButton(button, dc.Get(), state, client);
  }
}

// A case that breaks lets the previous procedure see the message as well; a case that returns has
// dealt with it. The kind is copied up front, because passing a message on can run code that
// changes the record.
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonRecord* record = Record(button);
  if (record == nullptr) return ChainToPrevious(button, message, wParam, lParam);
  const int kind = record->kind;
  switch (message) {
    case WM_MOVE:
      // The background comes from the window's skin at the button's position, so a moved button
      // must be drawn afresh.
      InvalidateRect(button, nullptr, TRUE);
      break;
    case WM_SETFOCUS:
      record->focused = 1;
      break;
    case WM_KILLFOCUS:
      record->focused = 0;
      // Repainted after the previous procedure, which may draw the standard look when the focus
      // goes.
      if (IsCheckLike(kind)) {
        const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
        Repaint(button);
        return result;
      }
      break;
    case WM_SETTEXT: {
      const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
      // The record keeps its own copy of the label for painting; a null text counts as empty. The
      // message still goes on, so the window's text changes too.
      record->text = text != nullptr ? text : L"";
      break;
    }
    case WM_PAINT:
      if (IsCheckLike(kind)) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(button, &ps);
        PaintCheckLike(button, dc, CurrentState(button, *record), -1);
        EndPaint(button, &ps);
        return 0;
      }
      if (kind == kToggleButton) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(button, &ps);
        RECT client = {};
        GetClientRect(button, &client);
        // Painted without a fade, so the whole picture is in place before EndPaint.
        PaintPushFace(button, dc, CurrentState(button, *record), client, false);
        EndPaint(button, &ps);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      return 0;
    case WM_ERASEBKGND:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // Reports the background as erased. The paint covers the whole button, and erasing first
      // would only flicker.
      return 1;
    case WM_WINDOWPOSCHANGING:
      MarkContainerForRepaint(button);
      break;
    case WM_NCPAINT:
      return DefWindowProcW(button, WM_NCPAINT, static_cast<WPARAM>(-1), lParam);
    case BM_SETCHECK:
      if (IsCheckLike(kind)) return OnSetCheck(button, *record, wParam, lParam);
      if (kind == kToggleButton) {
        // Setting a toggle by message changes the record and repaints, without passing the message
        // on.
        record->checked = wParam == BST_CHECKED ? 1 : 0;
        Repaint(button);
        return 0;
      }
      break;
    case BM_GETCHECK:
      // An owner-drawn button keeps no check state of its own; the toggle's is in its record.
      if (kind == kToggleButton) return record->checked ? BST_CHECKED : BST_UNCHECKED;
      break;
    case WM_KEYUP:
      if (kind == kToggleButton && wParam == VK_SPACE) return ReleaseToggle(button, message, wParam, lParam);
      break;
    case WM_KEYDOWN:
      if (IsCheckLike(kind) && wParam == VK_SPACE) {
        const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
        Repaint(button);
        return result;
      }
      break;
    case BM_SETSTATE:
      // The pressed look stays while the mouse button is held.
      if (wParam == 0 && record->pressedByMouse == 1) return 0;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(button);
      break;
    case WM_LBUTTONDOWN:
      record->pressedByMouse = 1;
      if (IsCheckLike(kind) || kind == kToggleButton) {
        const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
        Repaint(button);
        return result;
      }
      break;
    case WM_LBUTTONUP: {
      // Cleared before the release is passed on; otherwise a BM_SETSTATE sent during it, which
      // lifts the pressed look, would be swallowed above.
      record->pressedByMouse = 0;
      if (SkinWindowRecord* window = OwnerRecord(button)) window->hotId = 0;
      if (kind == kToggleButton) return ReleaseToggle(button, message, wParam, lParam);
      // A click handler can run a message loop in which another button is released. Saving and
      // restoring the outer value keeps the mark right for both.
      HWND outer = g_releasing;
      g_releasing = button;
      const LRESULT result = ChainToPrevious(button, message, wParam, lParam);
      g_releasing = outer;
      return result;
    }
    case WM_MOUSELEAVE:
      // The hot mark goes first, so a paint that follows no longer finds this button hot.
      if (SkinWindowRecord* window = OwnerRecord(button)) window->hotId = 0;
      PaintButton(button, record->focused ? ODS_FOCUS : 0);
      break;
    case WM_DESTROY:
      // A fade holds a DC of this window and a timer, and both must go before the window does.
      StopFades(button);
      break;
    default:
      break;
  }
  return ChainToPrevious(button, message, wParam, lParam);
}

namespace {

// Guards the setters below: looks, images and image skins are for push buttons, so check boxes and
// radio buttons are refused.
ButtonRecord* PushButtonRecord(HWND button) {
  ButtonRecord* record = Record(button);
  return record != nullptr && !IsCheckLike(record->kind) ? record : nullptr;
}

}  // namespace

bool SetButtonLook(HWND button, int kind) {
  ButtonRecord* record = PushButtonRecord(button);
  if (record == nullptr) return false;
  if (kind != kPushButton && kind != kFlatButton && kind != kAccentButton && kind != kToggleButton) return false;
  record->kind = kind;
  // A button that stops being a toggle forgets that it was down, so it starts up if it is made one
  // again.
  if (kind != kToggleButton) record->checked = 0;
  InvalidateRect(button, nullptr, TRUE);
  return true;
}

bool SetButtonImage(HWND button, HIMAGELIST images, int index) {
  ButtonRecord* record = PushButtonRecord(button);
  if (record == nullptr) return false;
  // A negative index or a null list removes the image. The list is kept by handle, not copied, so
  // it must stay valid for as long as the button shows it.
  record->images = index >= 0 ? images : nullptr;
  record->imageIndex = index >= 0 && images != nullptr ? index : -1;
  InvalidateRect(button, nullptr, TRUE);
  return true;
}

bool SetButtonSkin(HWND button, const std::string& faces) {
  ButtonRecord* record = PushButtonRecord(button);
  if (record == nullptr) return false;
  // Keeps a copy of the encoded bytes; decoding waits for the next paint, so true does not mean
  // that the image can be read.
  record->imageSkin = faces;
  InvalidateRect(button, nullptr, TRUE);
  return true;
}
