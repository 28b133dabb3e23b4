// The skin engine's geometry and state rules with plain numbers: strip layout and hit tests, hover fades,
// resize zones, the caption title's place and the close effect's frames.
#include "skin/skin_geometry.h"

#include <gtest/gtest.h>

namespace {

// Pins down the skin engine's arithmetic without opening a window: plain numbers go in, and
// rectangles, button numbers, alphas or frames come out. The strip width feeds the button layout,
// whose rectangles then feed the hit test. The hover tests drive a HoverState the way a window
// would, with moves, timer ticks and a leave, and read from the returned HoverEffects which
// buttons to paint and when to start or stop the timer. Buttons count from 1, and 0 means none.
TEST(CaptionStrip, WidthFromButtonWidths) {
  struct Case {
    std::vector<int> widths;
    int expected;
  } cases[] = {
      {{38}, 41},          // close only
      {{26, 38}, 68},      // minimize, close
      {{26, 26, 38}, 95},  // minimize, maximize, close
      {{26, 26, 26, 26, 38}, 149},
  };
  // The width is the sum of the buttons, 1 pixel between neighbours and 3 more: 26 + 26 + 38 + 2 +
  // 3 = 95.
  for (const Case& c : cases) EXPECT_EQ(InitialStripWidth(c.widths), c.expected) << c.widths.size() << " buttons";
  // Two user buttons in front of minimize and close: 26 + 38 + 1 + 3 + 27 + 27.
  EXPECT_EQ(InitialStripWidth({26, 38}) + 2 * kCaptionButtonStep, 122);
}

TEST(CaptionStrip, LayoutOfTheMainWindow) {
  // A 700-wide window with two user buttons, minimize and close.
  StripLayout layout = LayoutCaptionButtons(700, 122, 0, {kButtonUser, kButtonUser, kButtonMinimize, kButtonClose});
  // The strip starts one pixel further right than its width suggests: 700 - 122 + 1 = 579.
  EXPECT_EQ(layout.stripX, 579);
  EXPECT_EQ(layout.stripHeight, 22);
  ASSERT_EQ(layout.rects.size(), 4u);
  // The first button sits 2 pixels into the strip and the others follow in steps of 27, a 26-pixel
  // button and its gap.
  const float xs[] = {581, 608, 635, 662};
  // The close button's rectangle is 40 wide although its strip width was computed from 38, so it
  // ends at 702, past the window's right edge.
  const float widths[] = {26, 26, 26, 40};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(layout.rects[i].x, xs[i]) << "button " << i + 1;
    EXPECT_EQ(layout.rects[i].y, 1);
    EXPECT_EQ(layout.rects[i].width, widths[i]);
    EXPECT_EQ(layout.rects[i].height, 18);
  }
}

TEST(CaptionStrip, CloseOnlyStripHangsOverTheRightEdge) {
  const int right = 345;
  // A single close button gives a strip of 38 + 3 = 41, so it starts at 345 - 41 + 1 = 305.
  StripLayout layout = LayoutCaptionButtons(right, InitialStripWidth({38}), 0, {kButtonClose});
  EXPECT_EQ(layout.stripX, right - 40);
  EXPECT_EQ(layout.rects[0].x, right - 38);
  EXPECT_EQ(layout.rects[0].x + layout.rects[0].width, right + 2);
  // The glyph is drawn one pixel left of the rectangle that takes the hits, so the two must not be
  // used for each other.
  EXPECT_EQ(ButtonDrawX(layout.rects[0]), right - 39);
}

// A point on a border belongs to no button. Between the first two buttons, x = 607 is the right
// edge of one and x = 608 the left edge of the next, so both columns hit nothing.
TEST(CaptionStrip, HitTestIsStrictlyInside) {
  StripLayout layout = LayoutCaptionButtons(700, 122, 0, {kButtonUser, kButtonUser, kButtonMinimize, kButtonClose});
  struct Case {
    int x, y, expected;
  } cases[] = {
      {581, 10, 0},                                                         // on the first button's left edge
      {582, 10, 1}, {606, 10, 1}, {607, 10, 0},                             // 581 + 26 is the right edge
      {609, 10, 2}, {636, 10, 3}, {663, 10, 4}, {701, 10, 4}, {582, 1, 0},  // top edge
      {582, 2, 1},  {582, 18, 1}, {582, 19, 0},                             // 1 + 18 is the bottom edge
      {578, 10, 0},                                                         // left of the strip
      {582, 23, 0},                                                         // below the strip
      {582, -1, 0},
  };
  for (const Case& c : cases) {
    // The 0 after stripX is the strip's top, which together with the height rules out points above
    // and below.
    EXPECT_EQ(CaptionButtonHit(layout.stripX, 0, layout.stripHeight, layout.rects, c.x, c.y), c.expected)
        << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(CaptionStrip, HoverZoneAndPressArea) {
  // Strip from 579, 122 wide, 22 high.
  EXPECT_TRUE(InHoverZone(579, 122, 22, 577, 0));
  // The hover zone reaches 2 pixels left of the strip, to 577, and includes 579 + 122 = 701 on the
  // right and 22 at the bottom.
  EXPECT_FALSE(InHoverZone(579, 122, 22, 576, 5));
  EXPECT_TRUE(InHoverZone(579, 122, 22, 701, 22));
  EXPECT_FALSE(InHoverZone(579, 122, 22, 702, 5));
  EXPECT_FALSE(InHoverZone(579, 122, 22, 600, 23));
  // Presses in the top three rows of the strip still drag the window.
  EXPECT_FALSE(InStripPressArea(579, 122, 22, 600, 2));
  // The press area starts at the strip's own left edge, without the 2 extra pixels of the hover
  // zone.
  EXPECT_TRUE(InStripPressArea(579, 122, 22, 600, 3));
  EXPECT_TRUE(InStripPressArea(579, 122, 22, 579, 22));
  EXPECT_FALSE(InStripPressArea(579, 122, 22, 578, 10));
}

// Keeps the order of the paints, so a test can compare a whole fade as one list.
std::vector<int> Alphas(const HoverEffects& e) {
  std::vector<int> alphas;
  for (const ButtonPaint& p : e.paints) alphas.push_back(p.alpha);
  return alphas;
}

// A move only records which button fades; the alphas come from the timer, 30 more per tick, so
// step 8 ends at 240 and not at 255.
TEST(CaptionHover, FadeInTakesEightTicks) {
  HoverState s;
  HoverEffects e = HoverOnMouseMove(s, true, 2);
  EXPECT_TRUE(e.startTimer);
  EXPECT_TRUE(s.fadeTimerOn);
  EXPECT_EQ(s.hoveredButton, 2);
  EXPECT_EQ(s.fadeIn.button, 2);
  s.mouseTracking = true;  // WM_MOUSEHOVER
  for (int tick = 1; tick <= 8; ++tick) {
    e = HoverOnTimer(s);
    // Asserted because the next lines index the paints.
    ASSERT_EQ(e.paints.size(), 1u);
    EXPECT_EQ(e.paints[0].button, 2);
    EXPECT_EQ(e.paints[0].alpha, 30 * tick);
    EXPECT_FALSE(e.stopTimer);
  }
  // Finished: the timer runs on while the pointer stays, drawing nothing.
  e = HoverOnTimer(s);
  EXPECT_TRUE(e.paints.empty());
  EXPECT_FALSE(e.stopTimer);
  // A second move over the same button starts nothing new.
  e = HoverOnMouseMove(s, true, 2);
  EXPECT_FALSE(e.startTimer);
  // The finished fade keeps its button and step, which is how a further move over the same button
  // can leave it alone.
  EXPECT_EQ(s.fadeIn.step, 8);
}

// The state holds one button fading in and one fading out, and each tick advances both. The one
// fading in is painted first, and at every tick the two alphas add up to 240, for example 90 and
// 150 at tick 3.
TEST(CaptionHover, CrossingToANeighbourFadesBothInTheSameTicks) {
  HoverState s;
  HoverOnMouseMove(s, true, 1);
  s.mouseTracking = true;
  for (int i = 0; i < 8; ++i) HoverOnTimer(s);
  HoverEffects e = HoverOnMouseMove(s, true, 2);
  EXPECT_TRUE(e.paints.empty());  // the old fade-out had no button
  EXPECT_EQ(s.fadeOut.button, 1);
  EXPECT_EQ(s.fadeIn.button, 2);
  for (int tick = 1; tick <= 8; ++tick) {
    e = HoverOnTimer(s);
    ASSERT_EQ(e.paints.size(), 2u);
    EXPECT_EQ(e.paints[0].button, 2);
    EXPECT_EQ(e.paints[0].alpha, 30 * tick);
    EXPECT_EQ(e.paints[1].button, 1);
    EXPECT_EQ(e.paints[1].alpha, 240 - 30 * tick);
  }
  EXPECT_TRUE(HoverOnTimer(s).paints.empty());
}

// There is room for only one button fading out. When the pointer goes from 1 over 2 to 3, button 2
// needs that place, so button 1 gets a last paint at alpha 0; otherwise its highlight would stay
// on screen.
TEST(CaptionHover, AnUnfinishedFadeOutIsCutShort) {
  HoverState s;
  HoverOnMouseMove(s, true, 1);
  s.mouseTracking = true;
  HoverOnTimer(s);
  HoverOnMouseMove(s, true, 2);  // 1 starts fading out
  HoverOnTimer(s);
  HoverEffects e = HoverOnMouseMove(s, true, 3);
  ASSERT_EQ(e.paints.size(), 1u);
  EXPECT_EQ(e.paints[0].button, 1);  // button 1 goes plain at once
  EXPECT_EQ(e.paints[0].alpha, 0);
  EXPECT_EQ(s.fadeOut.button, 2);
  EXPECT_EQ(s.fadeIn.button, 3);
}

TEST(CaptionHover, LeavingTheWindowFadesOutAndStopsTheTimer) {
  HoverState s;
  HoverOnMouseMove(s, true, 4);
  s.mouseTracking = true;
  for (int i = 0; i < 8; ++i) HoverOnTimer(s);
  // Leaving clears mouseTracking, which lets the timer end once the fade is done; while the
  // pointer stayed over the button it ran on.
  HoverEffects e = HoverOnMouseLeave(s);
  EXPECT_FALSE(s.mouseTracking);
  EXPECT_EQ(s.hoveredButton, 0);
  EXPECT_EQ(s.fadeOut.button, 4);
  std::vector<int> alphas;
  int ticks = 0;
  // The limit of 20 ticks keeps the loop from running forever if the stop never comes.
  do {
    e = HoverOnTimer(s);
    ++ticks;
    for (int a : Alphas(e)) alphas.push_back(a);
  } while (!e.stopTimer && ticks < 20);
  EXPECT_EQ(ticks, 8);
  // Each alpha is 240 - 30 * step. The stop arrives in the same tick as the final 0, so no tick is
  // spent on an empty paint.
  EXPECT_EQ(alphas, (std::vector<int>{210, 180, 150, 120, 90, 60, 30, 0}));
  EXPECT_FALSE(s.fadeTimerOn);
  EXPECT_EQ(s.fadeIn.button, 0);
  EXPECT_EQ(s.fadeOut.button, 0);
}

// A fade-in cut off after two ticks is not completed first: its button moves straight to the
// fade-out place.
TEST(CaptionHover, LeavingDuringAFadeInDropsIt) {
  HoverState s;
  HoverOnMouseMove(s, true, 1);
  s.mouseTracking = true;
  HoverOnTimer(s);
  HoverOnTimer(s);
  HoverEffects e = HoverOnMouseLeave(s);
  EXPECT_EQ(s.fadeIn.button, 0);
  EXPECT_EQ(s.fadeOut.button, 1);
  EXPECT_TRUE(e.paints.empty());  // there was no fade-out button to end
}

TEST(CaptionHover, MovingOutOfTheZoneStopsTheTimerOnceNothingFades) {
  HoverState s;
  HoverOnMouseMove(s, true, 1);
  s.mouseTracking = true;
  HoverOnMouseMove(s, false, 0);  // still inside the window, below the strip
  // The flag drops at once, but the timer itself must run on until the fade-out has finished; a
  // tick then asks for the stop.
  EXPECT_FALSE(s.fadeTimerOn);
  int ticks = 0;
  HoverEffects e;
  do {
    e = HoverOnTimer(s);
    ++ticks;
  } while (!e.stopTimer && ticks < 20);
  // The fade-out takes its full 8 ticks even though the fade-in before it never had one.
  EXPECT_EQ(ticks, 8);
  // Back in the zone: the timer starts again.
  EXPECT_TRUE(HoverOnMouseMove(s, true, 1).startTimer);
}

// In a 300 x 200 window an edge is 3 pixels deep and a corner 10 by 10, and the corner wins where
// they overlap. So (3, 11) is left because it lies below the corner, (5, 8) is top left though it
// touches no edge zone, and (11, 5) is nothing.
TEST(ResizeZones, EdgesAndCorners) {
  struct Case {
    int x, y;
    ResizeZone zone;
    unsigned command;
  } cases[] = {
      {2, 50, ResizeZone::kLeft, 0xF001},
      {3, 11, ResizeZone::kLeft, 0xF001},
      {297, 100, ResizeZone::kRight, 0xF002},
      {150, 3, ResizeZone::kTop, 0xF003},
      {150, 197, ResizeZone::kBottom, 0xF006},
      {2, 2, ResizeZone::kTopLeft, 0xF004},
      {10, 10, ResizeZone::kTopLeft, 0xF004},
      {5, 8, ResizeZone::kTopLeft, 0xF004},
      {295, 5, ResizeZone::kTopRight, 0xF005},
      {5, 195, ResizeZone::kBottomLeft, 0xF007},
      {290, 190, ResizeZone::kBottomRight, 0xF008},
      {4, 50, ResizeZone::kNone, 0},
      {150, 100, ResizeZone::kNone, 0},
      {11, 5, ResizeZone::kNone, 0},
  };
  for (const Case& c : cases) {
    ResizeZone zone = ResizeZoneAt(300, 200, c.x, c.y);
    EXPECT_EQ(zone, c.zone) << "(" << c.x << ", " << c.y << ")";
    // The low digit of the command selects the direction and does not follow a clockwise order, so
    // it has to be matched zone by zone.
    EXPECT_EQ(ResizeCommand(zone), c.command);
    // A cursor id of 0 goes with no zone, and only with that.
    EXPECT_EQ(ResizeCursorId(zone) != 0, c.zone != ResizeZone::kNone);
  }
}

TEST(CaptionTitle, PlaceBesideTheIconAndLeftOfTheStrip) {
  TitleLayout t = LayoutCaptionTitle(700, 122, false);
  EXPECT_EQ(t.x0, 9);
  EXPECT_EQ(t.y0, 4);
  // The title's width is what the strip leaves over, less fixed margins: 700 - 122 - 10 - 6 = 562.
  EXPECT_EQ(t.width, 700 - 122 - 10 - 6);
  EXPECT_EQ(t.height, 42);
  EXPECT_EQ(t.textLeft, 29);
  EXPECT_EQ(t.textTop, 7);
  // With the last argument true the text starts at 6 instead of 29.
  EXPECT_EQ(LayoutCaptionTitle(700, 122, true).textLeft, 6);
}

TEST(CloseEffectFrames, ShrinkAndGrowAroundTheCentre) {
  std::vector<CloseEffectFrame> frames = CloseEffectFrames(162, 166, 700, 436);
  ASSERT_EQ(frames.size(), 10u);
  const CloseEffectFrame& fifth = frames[4];
  // Each of the first five frames takes off a fiftieth of the size in whole pixels, 14 of 700 and
  // 8 of 436. At the fifth that is 70 and 40, and half of each moves the corner, 35 and 20, to
  // keep the centre in place.
  EXPECT_EQ(fifth.width, 630);
  EXPECT_EQ(fifth.height, 396);
  EXPECT_EQ(fifth.x, 162 + 35);
  EXPECT_EQ(fifth.y, 166 + 20);
  EXPECT_EQ(frames[0].width, 686);
  EXPECT_EQ(frames[0].height, 428);
  EXPECT_EQ(frames[0].x, 169);
  // The second half grows back, so the last frame has the window's original place and size and is
  // only nearly invisible.
  const CloseEffectFrame& last = frames[9];
  EXPECT_EQ(last.x, 162);
  EXPECT_EQ(last.y, 166);
  EXPECT_EQ(last.width, 700);
  EXPECT_EQ(last.height, 436);
  for (int i = 0; i < 10; ++i) {
    // Alpha falls evenly from 230 to 5 across both halves, while the pauses shorten from 28 to 10
    // ms.
    EXPECT_EQ(frames[i].alpha, 230 - 25 * i);
    EXPECT_EQ(frames[i].sleepMs, 28 - 2 * i);
  }
  EXPECT_EQ(last.alpha, 5);
}

TEST(CloseEffectFrames, NarrowWindowOnlyFades) {
  // A fiftieth of 49 or of 30 is 0 in whole pixels, so neither size nor position changes.
  for (const CloseEffectFrame& f : CloseEffectFrames(10, 10, 49, 30)) {
    EXPECT_EQ(f.width, 49);
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.height, 30);
  }
}

// The first argument is a window's index and the second the removed one. Indexes above it move
// down by one, those below stay, and the removed one itself becomes 0.
TEST(WindowRegistry, RenumberingAfterARemoval) {
  EXPECT_EQ(RenumberedIndex(1, 1), 0);
  EXPECT_EQ(RenumberedIndex(2, 1), 1);
  EXPECT_EQ(RenumberedIndex(3, 2), 2);
  EXPECT_EQ(RenumberedIndex(1, 2), 1);
}

}  // namespace
