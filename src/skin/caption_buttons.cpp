/*
 * Builds, lays out, draws and operates the buttons in the caption strip of a skinned window.
 * Button numbers are 1-based positions in the record's captionButtons from left to right, so an
 * insertion renumbers them. Drawing composes a button in the record's skin DC over a copy of the
 * cached caption, then copies it to the screen unless a full render is under way. Mouse steps turn
 * a point into a button number, let the hover functions decide what to paint and whether a timer
 * runs, and carry out the result here. The number last hit is kept in the engine, where the mouse
 * release picks it up.
 */
#include "skin/caption_buttons.h"

#include "image/image_ops.h"
#include "skin/skin_images.h"
#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

namespace {

// Tooltip texts (GBK).
constexpr char kHelpText[] = "\xB0\xEF\xD6\xFA";              // 帮助
constexpr char kMainMenuText[] = "\xD6\xF7\xB2\xCB\xB5\xA5";  // 主菜单
constexpr char kMinimizeText[] = "\xD7\xEE\xD0\xA1\xBB\xAF";  // 最小化
constexpr char kMaximizeText[] = "\xD7\xEE\xB4\xF3\xBB\xAF";  // 最大化
constexpr char kRestoreText[] = "\xBB\xB9\xD4\xAD";           // 还原
constexpr char kCloseText[] = "\xB9\xD8\xB1\xD5";             // 关闭

// The glyph is stored as undecoded image bytes; GlyphOf decodes it when the button is first drawn.
CaptionButton BuiltInButton(int kind, const char* text, SkinImage glyph, int width) {
  CaptionButton button;
  button.kind = kind;
  button.text = text;
  button.image = SkinImageBytes(glyph);
  button.width = width;
  button.height = kCaptionButtonHeight;
  return button;
}

// Decodes both pictures on the first call and sets the flag whatever came out, so an image that
// fails to decode is not tried again at every paint. The restore glyph is used only for the
// maximize button of a maximized window, and only when it decoded.
const gdip::Bitmap& GlyphOf(CaptionButton& button, bool maximized) {
  if (!button.glyphsDecoded) {
    button.glyph = LoadImageFromBytes(button.image);
    button.restoreGlyph = LoadImageFromBytes(button.restoreImage);
    button.glyphsDecoded = true;
  }
  return button.kind == kButtonMaximize && maximized && !button.restoreGlyph.Empty() ? button.restoreGlyph
                                                                                     : button.glyph;
}

// The cache and the skin DC share coordinates. Copying the bare caption back first matters because
// the highlight layers are translucent: without it, each fade step would add to the one before.
void RestoreCaptionArea(SkinWindowRecord& record, int x, int y, int w, int h) {
  BitBlt(record.skinDc.Dc(), x, y, w, h, record.captionCacheDc.Dc(), x, y, SRCCOPY);
}

void CopyToScreen(SkinWindowRecord& record, int x, int y, int w, int h) {
  ScopedGetDC screen(record.hwnd);
  if (screen.Get() != nullptr) BitBlt(screen.Get(), x, y, w, h, record.skinDc.Dc(), x, y, SRCCOPY);
}

// Colours run from `from` at `top` to `to` at `bottom`. When the brush cannot be created the path
// is simply left unfilled.
void FillVertical(gdip::Graphics& g, const gdip::Path& path, float top, float bottom, gdip::ARGB from, gdip::ARGB to) {
  gdip::LinearGradientBrush brush;
  if (brush.Create(0, top, 0, bottom, from, to)) g.FillPath(brush, path);
}

// The highlight of a hovered button: a faint shadow, the accent (red for close) fading downwards, and a white
// rim fading likewise.
void DrawHoverHighlight(SkinWindowRecord& record, gdip::Graphics& g, const CaptionButton& button, int x, int y, int w,
                        int h, int alpha) {
  // GDI+ may still hold drawing back, while the restore below is a plain GDI copy into the same
  // DC; flushing keeps the two in order.
  g.Flush();
  // The wiped area is one pixel wider on both sides and one lower than the button, which takes in
  // the gloss that starts at x - 1.
  RestoreCaptionArea(record, x - 1, y, w + 2, h + 1);
  // The gradients end one pixel below the button: with y = 1 and h = 18, bottom is 20 while the
  // button ends at 19.
  const float fx = static_cast<float>(x), fy = static_cast<float>(y), fw = static_cast<float>(w),
              fh = static_cast<float>(h), bottom = fy + fh + 1;
  gdip::Path shadow;
  if (shadow.Create()) {
    TopRoundedPath(shadow, fx, fy, fw, fh, 1);
    // The shadow has a fifth of the highlight's strength, so alpha 200 gives 40. At alpha 0 the
    // highlight layers are fully transparent and just the restored caption remains.
    FillVertical(g, shadow, fy, bottom, gdip::MakeArgb(alpha / 5, 0, 0, 0), gdip::MakeArgb(0, 255, 255, 255));
  }
  const bool close = button.kind == kButtonClose;
  gdip::Path glow;
  if (glow.Create()) {
    if (close) {
      CloseButtonPath(glow, fx, fy, fw, fh, 5);
      FillVertical(g, glow, fy, bottom, gdip::MakeArgb(alpha, 255, 0, 0), gdip::MakeArgb(0, 255, 255, 255));
    } else {
      TopRoundedPath(glow, fx, fy, fw, fh, 1);
      FillVertical(g, glow, fy, bottom, ToArgb(Skin().accentColour, alpha), gdip::MakeArgb(0, 255, 255, 255));
    }
  }
  gdip::Path rim;
  gdip::LinearGradientBrush rimBrush;
  gdip::Pen rimPen;
  // Each step needs the one before it, the pen being made from the brush; if one fails, the button
  // merely goes without its rim.
  if (rim.Create() &&
      rimBrush.Create(0, fy, 0, bottom, gdip::MakeArgb(static_cast<int>(alpha * 0.8), 255, 255, 255),
                      gdip::MakeArgb(0, 255, 255, 255)) &&
      rimPen.CreateFromBrush(rimBrush, 1)) {
    if (close) {
      // The rim covers the upper 80 percent of the height, 14.4 of 18 pixels, and is one pixel
      // narrower so that the line stays within the button's width.
      CloseButtonPath(rim, fx, fy, fw - 1, fh * 0.8f, 5);
    } else {
      TopRoundedPath(rim, fx, fy, fw - 1, fh * 0.8f, 1);
    }
    g.DrawPath(rimPen, rim);
  }
}

// The line stops one pixel short of the gradient's end: with a strip height of 20 the gradient
// spans top to top + 17 and the line top + 1 to top + 16.
void DrawSeparator(SkinWindowRecord& record, gdip::Graphics& g, int x, int alpha) {
  const float top = static_cast<float>(record.stripY);
  gdip::LinearGradientBrush brush;
  gdip::Pen pen;
  if (!brush.Create(0, top, 0, top + record.stripHeight - 3, gdip::MakeArgb(alpha, 0, 0, 0),
                    gdip::MakeArgb(0, 0, 0, 0)) ||
      !pen.CreateFromBrush(brush, 1)) {
    return;
  }
  const float fx = static_cast<float>(x);
  g.DrawLine(pen, fx, top + 1, fx, top + record.stripHeight - 4);
}

// Button i must exist, which DrawCaptionButton checks. The order counts: the highlight step first
// restores the caption, then come gloss and glyph, and the separators go on last, over the
// restored background.
void DrawButtonNormal(SkinWindowRecord& record, gdip::Graphics& g, int i, int alpha) {
  CaptionButton& button = *record.Button(i);
  const int x = ButtonDrawX(button.rect), y = record.stripY + 1, w = button.width, h = button.height;
  DrawHoverHighlight(record, g, button, x, y, w, h, alpha);
  gdip::Path gloss;
  if (gloss.Create()) {
    gloss.AddRectangle(static_cast<float>(x - 1), static_cast<float>(y), static_cast<float>(w + 1),
                       static_cast<float>(h - 1));
    FillVertical(g, gloss, static_cast<float>(y), static_cast<float>(y + h), gdip::MakeArgb(50, 255, 255, 255),
                 gdip::MakeArgb(0, 0, 0, 0));
  }
  DrawImage(g, GlyphOf(button, record.isMaximized != 0), static_cast<float>(x), static_cast<float>(y),
            static_cast<float>(w), static_cast<float>(h));
  // The first separator, at the left end of the strip, is drawn stronger than the others.
  DrawSeparator(record, g, SeparatorX(button.rect), i == 1 ? 100 : 60);
  // The last button has no right neighbour; Button then gives null and no second separator is
  // drawn.
  if (const CaptionButton* next = record.Button(i + 1)) DrawSeparator(record, g, SeparatorX(next->rect), 60);
}

// Like DrawButtonNormal this needs an existing button i, but it restores just the button's own
// rectangle and leaves the separators alone. The close button gets a strong red fading downwards,
// the others a dark veil.
void DrawButtonPressed(SkinWindowRecord& record, gdip::Graphics& g, int i) {
  CaptionButton& button = *record.Button(i);
  const int x = ButtonDrawX(button.rect), y = record.stripY + 1, w = button.width, h = button.height;
  g.Flush();
  RestoreCaptionArea(record, x, y, w, h);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y), fw = static_cast<float>(w),
              fh = static_cast<float>(h);
  gdip::Path shape;
  if (shape.Create()) {
    if (button.kind == kButtonClose) {
      CloseButtonPath(shape, fx, fy, fw, fh, 5);
      FillVertical(g, shape, fy, fy + fh, gdip::MakeArgb(255, 255, 0, 0), gdip::MakeArgb(30, 255, 255, 255));
    } else {
      shape.AddRectangle(fx, fy, fw, fh);
      FillVertical(g, shape, fy, fy + fh, gdip::MakeArgb(80, 0, 0, 0), gdip::MakeArgb(5, 255, 255, 255));
    }
  }
  DrawImage(g, GlyphOf(button, record.isMaximized != 0), fx, fy, fw - 1, fh);
}

}  // namespace

// The order of these blocks is the order on screen, left to right. A hidden button is not added at
// all, so the numbers of the buttons after it move down by one.
void AppendBuiltInCaptionButtons(SkinWindowRecord& record) {
  auto& buttons = record.captionButtons;
  if (record.showHelpButton) buttons.push_back(BuiltInButton(kButtonHelp, kHelpText, SkinImage::kHelpGlyph, 26));
  if (record.showMenuButton) {
    buttons.push_back(BuiltInButton(kButtonMainMenu, kMainMenuText, SkinImage::kMenuGlyph, 26));
  }
  if (record.showMinimizeButton) {
    buttons.push_back(BuiltInButton(kButtonMinimize, kMinimizeText, SkinImage::kMinimizeGlyph, 26));
  }
  if (record.showMaximizeButton) {
    CaptionButton maximize = BuiltInButton(kButtonMaximize, kMaximizeText, SkinImage::kMaximizeGlyph, 26);
    // Maximize is the one built-in button with a second picture, which GlyphOf shows while the
    // window is maximized.
    maximize.restoreImage = SkinImageBytes(SkinImage::kRestoreGlyph);
    buttons.push_back(std::move(maximize));
  }
  if (record.showCloseButton) {
    buttons.push_back(BuiltInButton(kButtonClose, kCloseText, SkinImage::kCloseGlyph, kCloseButtonWidth));
  }
}

int AddCaptionButton(HWND window, const std::string& image, const std::string& text, std::function<void()> callback) {
  const int index = FindWindowRecord(window);
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return 0;
  CaptionButton button;
  button.width = kUserButtonWidth;
  button.height = kCaptionButtonHeight;
  button.image = image;
  button.kind = kButtonUser;
  button.text = text;
  button.callback = std::move(callback);
  // Inserting at the front makes the newest user button number 1 and moves every existing button
  // up by one.
  record->captionButtons.insert(record->captionButtons.begin(), std::move(button));
  record->stripWidth += kCaptionButtonStep;
  // Tool ids stand for positions, not for particular buttons. Going from three buttons to four
  // adds id 4; the relayout below then gives id 1 the new button's text and id 4 that of the
  // button now last. The relayout must therefore come after this call.
  record->tooltip.AddTool(nullptr, text, static_cast<UINT_PTR>(record->ButtonCount()));
  RelayoutCaptionButtons(index);
  return 1;
}

// Needed after a change of the client width or of the buttons: drawing, hit tests and tooltips all
// rely on the rectangles stored here.
void RelayoutCaptionButtons(int index) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return;
  RECT client = {};
  GetClientRect(record->hwnd, &client);
  std::vector<int> kinds;
  for (const CaptionButton& b : record->captionButtons) kinds.push_back(b.kind);
  StripLayout layout = LayoutCaptionButtons(client.right, record->stripWidth, record->stripY, kinds);
  record->stripX = layout.stripX;
  record->stripHeight = layout.stripHeight;
  for (int i = 1; i <= record->ButtonCount(); ++i) {
    CaptionButton& button = *record->Button(i);
    // The layout takes the kinds in button order and its rectangles are read back in that order,
    // 0-based against the 1-based button numbers.
    button.rect = layout.rects[i - 1];
    const RECT tool = {static_cast<LONG>(button.rect.x), static_cast<LONG>(button.rect.y),
                       static_cast<LONG>(button.rect.x + button.rect.width),
                       static_cast<LONG>(button.rect.y + button.rect.height)};
    record->tooltip.SetToolRect(static_cast<UINT_PTR>(i), tool);
    // Rewriting the text as well keeps ids and buttons matched after an insertion, and brings in
    // the maximize or restore text that PressCaptionButton swaps.
    record->tooltip.SetToolText(static_cast<UINT_PTR>(i), button.text);
  }
}

int CaptionButtonAt(int index, int x, int y) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return 0;
  std::vector<ButtonRect> rects;
  for (const CaptionButton& b : record->captionButtons) rects.push_back(b.rect);
  return CaptionButtonHit(record->stripX, record->stripY, record->stripHeight, rects, x, y);
}

// Here the button number and the skin DC are checked for the drawing helpers. Without a caller's
// Graphics a temporary one is made on the skin DC. `alpha` has no effect on the pressed look.
void DrawCaptionButton(int index, int i, bool fullRender, bool pressed, int alpha, gdip::Graphics* graphics) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr || record->Button(i) == nullptr || record->skinDc.Dc() == nullptr) return;
  gdip::Graphics own;
  gdip::Graphics* g = graphics;
  if (g == nullptr) {
    if (!own.CreateFromHdc(record->skinDc.Dc())) return;
    own.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g = &own;
  }
  const CaptionButton& button = *record->Button(i);
  const int x = ButtonDrawX(button.rect), y = record->stripY + 1, w = button.width, h = button.height;
  if (pressed) {
    DrawButtonPressed(*record, *g, i);
  } else {
    DrawButtonNormal(*record, *g, i, alpha);
  }
  if (!fullRender) {
    own.Reset();  // GDI+ has finished writing into the DC before it is copied
    CopyToScreen(*record, x, y, w, h);
  }
}

void PressCaptionButton(int index, int i) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr || record->Button(i) == nullptr) return;
  CaptionButton& button = *record->Button(i);
  HWND window = record->hwnd;
  switch (button.kind) {
    case kButtonClose:
      // The system commands are posted, not sent, so the window acts on them after this call has
      // returned and the record is no longer in use here.
      PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case kButtonMaximize:
      // The flags and the tooltip text change before the window itself does. After a click on a
      // normal window isMaximized is 1 and the text already names the restoring that the next
      // click brings.
      record->needsFullPaint = 1;
      record->isMinimized = 0;
      if (!record->isMaximized) {
        record->isMaximized = 1;
        button.text = kRestoreText;
        PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      } else {
        record->isMaximized = 0;
        button.text = kMaximizeText;
        PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      break;
    case kButtonMinimize:
      record->isMinimized = 1;
      PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      break;
    case kButtonMainMenu:
      if (record->mainMenuRoutine) record->mainMenuRoutine();
      break;
    case kButtonHelp:
      if (record->helpRoutine) record->helpRoutine();
      break;
    case kButtonUser:
      // The callback may run a modal loop or re-render the window; take a copy so it outlives any change.
      if (button.callback) {
        std::function<void()> callback = button.callback;
        callback();
      }
      break;
    default:
      break;
  }
}

int SetCloseEffect(HWND window, int kind) {
  SkinWindowRecord* record = RecordAt(FindWindowRecord(window));
  if (record == nullptr) return 0;
  record->closeEffect = kind;
  return 1;
}

namespace {

// Carries out what a hover function decided: start the timer, paint the listed buttons, stop the
// timer. Stopping comes last, so it wins if both are asked for.
void ApplyHoverEffects(int index, const HoverEffects& effects) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return;
  // The window handle serves as timer id. Starting the timer again with the same id replaces the
  // running one, so a window does not collect several fade timers.
  const UINT_PTR timerId = reinterpret_cast<UINT_PTR>(record->hwnd);
  if (effects.startTimer) SetTimer(record->hwnd, timerId, kFadeTimerMs, nullptr);
  for (const ButtonPaint& paint : effects.paints) DrawCaptionButton(index, paint.button, false, false, paint.alpha);
  if (effects.stopTimer) KillTimer(record->hwnd, timerId);
}

}  // namespace

// The hit is stored even when it is 0, so a release off the buttons triggers nothing.
void CaptionMouseMove(int index, int x, int y) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return;
  const bool inZone = InHoverZone(record->stripX, record->stripWidth, record->stripHeight, x, y);
  const int hit = CaptionButtonAt(index, x, y);
  Skin().lastHitButton = hit;
  ApplyHoverEffects(index, HoverOnMouseMove(record->hover, inZone, hit));
}

void CaptionMouseDown(int index, int x, int y) {
  const int hit = CaptionButtonAt(index, x, y);
  Skin().lastHitButton = hit;
  if (hit > 0) DrawCaptionButton(index, hit, false, true, 0);
}

// Acts on the button that the latest move or press hit. That number is shared by all skinned
// windows and buttons can be added meanwhile, hence the check against this window's count.
void CaptionMouseUp(int index) {
  SkinWindowRecord* record = RecordAt(index);
  const int hit = Skin().lastHitButton;
  if (record != nullptr && hit >= 1 && hit <= record->ButtonCount()) PressCaptionButton(index, hit);
}

void CaptionMouseHover(int index) {
  if (SkinWindowRecord* record = RecordAt(index)) record->hover.mouseTracking = true;
}

void CaptionMouseLeave(int index) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return;
  ApplyHoverEffects(index, HoverOnMouseLeave(record->hover));
}

// One step of the fade: HoverOnTimer advances the window's hover state and says what to repaint
// and whether the timer may stop.
void CaptionFadeTimer(int index) {
  SkinWindowRecord* record = RecordAt(index);
  if (record == nullptr) return;
  ApplyHoverEffects(index, HoverOnTimer(record->hover));
}
