/*
 * Computes where the skinned caption's parts lie, which part a point falls on and how button
 * highlights fade, without touching a window. The button rectangles made by the layout are what
 * the hit test searches, and its 1-based result drives the hover state. The three hover functions
 * change the caller's state and return the timer changes and paints for the caller to carry out in
 * order. The resize functions first turn a point into a zone, then the zone into a command or
 * cursor.
 */
#include "skin/skin_geometry.h"

int InitialStripWidth(const std::vector<int>& buttonWidths) {
  int sum = 0;
  for (int w : buttonWidths) sum += w;
  // Widths 26, 26 and 38 give 90 + 2 + 3 = 95. The size is cast before the subtraction, so an
  // empty list gives 2 and not a wrapped unsigned value.
  return sum + (static_cast<int>(buttonWidths.size()) - 1) + 3;
}

StripLayout LayoutCaptionButtons(int clientRight, int stripWidth, int stripY, const std::vector<int>& kinds) {
  StripLayout layout;
  // For clientRight 400 and a 95-pixel strip, stripX is 306 and three buttons start at 308, 335
  // and 362.
  layout.stripX = clientRight - stripWidth + 1;
  layout.stripHeight = kStripHeight;
  // The offsets assume 26-pixel buttons in front of the close button, which is always last.
  for (size_t i = 0; i < kinds.size(); ++i) {
    ButtonRect rect;
    rect.x = static_cast<float>(layout.stripX + 2 + kCaptionButtonStep * static_cast<int>(i));
    rect.y = static_cast<float>(stripY + 1);
    rect.width = static_cast<float>(kinds[i] == kButtonClose ? kCloseButtonRectWidth : kUserButtonWidth);
    rect.height = static_cast<float>(kCaptionButtonHeight);
    layout.rects.push_back(rect);
  }
  return layout;
}

int CaptionButtonHit(int stripX, int stripY, int stripHeight, const std::vector<ButtonRect>& rects, int x, int y) {
  // There is no test against the right end because the rectangles below bound it.
  if (x < stripX || y < stripY || y > stripY + stripHeight) return 0;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  for (size_t i = 0; i < rects.size(); ++i) {
    const ButtonRect& r = rects[i];
    // Both ends are excluded: a 26-pixel button at 308 is hit from 309 to 333, and the next one at
    // 335 from 336, so the columns between them hit nothing.
    if (r.x < fx && fx < r.x + r.width && r.y < fy && fy < r.y + r.height) return static_cast<int>(i) + 1;
  }
  return 0;
}

bool InHoverZone(int stripX, int stripWidth, int stripHeight, int x, int y) {
  return stripX - 2 <= x && x <= stripX + stripWidth && 0 <= y && y <= stripHeight;
}

bool InStripPressArea(int stripX, int stripWidth, int stripHeight, int x, int y) {
  // Unlike the hover zone, this starts exactly at stripX and leaves out rows 0 to 2.
  return stripX <= x && x <= stripX + stripWidth && 3 <= y && y <= stripHeight;
}

// The start request is given once, until the pointer leaves the zone and clears the flag. Going
// from button 2 to 3 sets fadeOut to {2, 0} and fadeIn to {3, 0}; going to no button starts only
// the fade-out.
HoverEffects HoverOnMouseMove(HoverState& state, bool inZone, int hit) {
  HoverEffects effects;
  if (inZone) {
    if (!state.fadeTimerOn) {
      effects.startTimer = true;
      state.fadeTimerOn = true;
    }
  } else {
    // The timer itself runs on until the stop rule of the next ticks ends it.
    state.fadeTimerOn = false;
  }
  if (state.hoveredButton >= 1 && state.hoveredButton != hit) {
    // An unfinished fade-out of an earlier button is cut short: it goes plain at once.
    if (state.fadeOut.step < kFadeSteps && state.fadeOut.button >= 1)
      effects.paints.push_back({state.fadeOut.button, 0});
    state.fadeOut = {state.hoveredButton, 0};
  }
  if (hit >= 1 && hit != state.hoveredButton) state.fadeIn = {hit, 0};
  state.hoveredButton = hit;
  return effects;
}

HoverEffects HoverOnMouseLeave(HoverState& state) {
  HoverEffects effects;
  state.mouseTracking = false;
  if (state.hoveredButton > 0) {
    // An idle fade also has step 0 and passes this test, hence the separate check for a button
    // before painting it plain.
    if (state.fadeOut.step <= kFadeSteps - 1 && state.fadeIn.step <= kFadeSteps - 1) {
      if (state.fadeOut.button >= 1) effects.paints.push_back({state.fadeOut.button, 0});
      state.fadeIn = {0, 0};
    }
    // The timer is not stopped here, because its ticks still have to run this fade-out to the end.
    state.fadeOut = {state.hoveredButton, 0};
    state.hoveredButton = 0;
  }
  return effects;
}

// Each tick moves both fades one step. A fade-in paints 30, 60 and so on up to 240; a fade-out
// paints 210 down to 0, both in eight ticks.
HoverEffects HoverOnTimer(HoverState& state) {
  HoverEffects effects;
  if (state.fadeIn.button >= 1 && state.fadeIn.step <= kFadeSteps - 1) {
    ++state.fadeIn.step;
    effects.paints.push_back({state.fadeIn.button, state.fadeIn.step * kFadeAlphaStep});
  }
  // This comes after the fade-in, so if both fades hold the same button the fade-out's alpha is
  // the last one painted.
  if (state.fadeOut.button >= 1 && state.fadeOut.step <= kFadeSteps - 1) {
    ++state.fadeOut.step;
    effects.paints.push_back({state.fadeOut.button, kFadeSteps * kFadeAlphaStep - state.fadeOut.step * kFadeAlphaStep});
  }
  const bool pointerStays = state.mouseTracking && state.fadeTimerOn;
  const bool fadeOutDone = state.fadeOut.button == 0 || state.fadeOut.step >= kFadeSteps;
  // The timer outlives the pointer until the fade-out is finished, then everything is reset so
  // that the next hover starts from step 0. A fade-in still running does not hold it up.
  if (!pointerStays && fadeOutDone) {
    effects.stopTimer = true;
    state.fadeTimerOn = false;
    state.hoveredButton = 0;
    state.fadeIn = {0, 0};
    state.fadeOut = {0, 0};
  }
  return effects;
}

// In a 200 x 100 area, (2, 50) is the left edge but (2, 10) is the top-left corner, as edges
// exclude the corner rows. When the area is so small that corners overlap, the first corner tested
// wins.
ResizeZone ResizeZoneAt(int w, int h, int x, int y) {
  const int edge = kFrameBorder, corner = kResizeCorner;
  if (x <= edge && corner < y && y < h - corner) return ResizeZone::kLeft;
  if (x >= w - edge && corner < y && y < h - corner) return ResizeZone::kRight;
  if (y <= edge && corner < x && x < w - corner) return ResizeZone::kTop;
  if (y >= h - edge && corner < x && x < w - corner) return ResizeZone::kBottom;
  if (x <= corner && y <= corner) return ResizeZone::kTopLeft;
  if (x >= w - corner && y <= corner) return ResizeZone::kTopRight;
  if (x <= corner && y >= h - corner) return ResizeZone::kBottomLeft;
  if (x >= w - corner && y >= h - corner) return ResizeZone::kBottomRight;
  return ResizeZone::kNone;
}

// The codes are SC_SIZE (0xF000) plus the WMSZ_ edge numbers, whose order differs from the enum's,
// so the zone's own value cannot simply be added.
unsigned ResizeCommand(ResizeZone zone) {
  switch (zone) {
    case ResizeZone::kLeft:
      return 0xF001;
    case ResizeZone::kRight:
      return 0xF002;
    case ResizeZone::kTop:
      return 0xF003;
    case ResizeZone::kTopLeft:
      return 0xF004;
    case ResizeZone::kTopRight:
      return 0xF005;
    case ResizeZone::kBottom:
      return 0xF006;
    case ResizeZone::kBottomLeft:
      return 0xF007;
    case ResizeZone::kBottomRight:
      return 0xF008;
    case ResizeZone::kNone:
      break;
  }
  return 0;
}

int ResizeCursorId(ResizeZone zone) {
  switch (zone) {
    case ResizeZone::kLeft:
    case ResizeZone::kRight:
      return 32644;  // IDC_SIZEWE
    case ResizeZone::kTop:
    case ResizeZone::kBottom:
      return 32645;  // IDC_SIZENS
    case ResizeZone::kTopLeft:
    case ResizeZone::kBottomRight:
      return 32642;  // IDC_SIZENWSE
    case ResizeZone::kTopRight:
    case ResizeZone::kBottomLeft:
      return 32643;  // IDC_SIZENESW
    case ResizeZone::kNone:
      break;
  }
  return 0;
}

TitleLayout LayoutCaptionTitle(int clientWidth, int stripWidth, bool hideIcon) {
  TitleLayout t;
  t.x0 = kFrameBorder + 6;
  t.y0 = kFrameBorder + 1;
  t.width = clientWidth - stripWidth - 10 - 2 * kFrameBorder;
  t.height = kTitleHeight;
  // With the icon shown the text starts at 29, three pixels past the 17-pixel icon at 9; without
  // it the text starts at 6.
  t.textLeft = hideIcon ? t.x0 - 3 : t.x0 + 20;
  t.textTop = t.y0 + 3;
  return t;
}

std::vector<CloseEffectFrame> CloseEffectFrames(int left, int top, int width, int height) {
  std::vector<CloseEffectFrame> frames;
  // The step is fixed from the starting size, so growing back undoes the shrinking: a width of 400
  // loses 8 per frame down to 360 and returns to 400. Below 50 pixels the step is 0 and that
  // dimension stays put.
  const int dx = static_cast<int>(width * 0.02), dy = static_cast<int>(height * 0.02);
  int x = left, y = top, alpha = 255;
  for (int i = 1; i <= kCloseEffectFrames; ++i) {
    alpha -= 25;
    // Positions move by half a step, truncated toward zero as the frames were designed.
    if (i <= kCloseEffectFrames / 2) {
      x = static_cast<int>(x + dx / 2.0);
      y = static_cast<int>(y + dy / 2.0);
      width -= dx;
      height -= dy;
    } else {
      x = static_cast<int>(x - dx / 2.0);
      y = static_cast<int>(y - dy / 2.0);
      width += dx;
      height += dy;
    }
    // The pauses shorten from 28 ms to 10 ms, so the effect speeds up.
    frames.push_back({x, y, width, height, alpha, 30 - 2 * i});
  }
  return frames;
}

int RenumberedIndex(int index, int removed) {
  if (index == removed) return 0;
  // Removing 2 turns 3 into 2 and leaves 1 as it is.
  return index > removed ? index - 1 : index;
}
