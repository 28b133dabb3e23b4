// What a skinned window looks like: the theme colour, the frame lines, the title, the caption buttons and
// their hover highlight, read back as pixels from the engine's surfaces and from the window itself; themes,
// the text flash and the close effect; and GDI/USER object counts over many theme switches and hover fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "skin/skin.h"
#include "skin_test_support.h"

namespace {

constexpr int kLakeBlue = 14662942;  // 0xDFBD1E: 30, 189, 223
constexpr int kSkyBlue = 15507712;   // 0xECA100: 0, 161, 236
constexpr int kViolet = 8854111;     // 0x871A5F: 95, 26, 135

COLORREF FromDib(DWORD rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Colour of `over` drawn at `alpha` onto `under`.
COLORREF Blend(COLORREF under, COLORREF over, int alpha) {
  auto mix = [alpha](int u, int o) { return (u * (255 - alpha) + o * alpha + 127) / 255; };
  return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
             mix(GetBValue(under), GetBValue(over)));
}

class SkinRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureSkinEngine();
    SetSkinOptions(1, 0, 0);
    ApplyTheme("", "", kLakeBlue, std::nullopt, 4);
  }
  // A 700 x 436 window skinned like the program's main window, shown.
  std::unique_ptr<TestWindow> MainLikeWindow() {
    auto w = std::make_unique<TestWindow>(700, 436, WS_POPUP | WS_MINIMIZEBOX, L"Lumora V2.0", 100, 60);
    SkinWindow(w->Hwnd(), ProgramWindowOptions());
    AddCaptionButton(w->Hwnd(), "", "\xD1\xA1\xCF\xEE", nullptr);
    AddCaptionButton(w->Hwnd(), "", "\xBB\xBB\xB7\xF4", nullptr);
    w->Show();
    return w;
  }
  SkinWindowRecord& RecordOf(HWND window) { return *RecordAt(FindWindowRecord(window)); }
};

TEST_F(SkinRenderTest, BodyHasTheThemeColourOnScreenAndInTheBackBuffer) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  const COLORREF lake = RGB(30, 189, 223);
  for (POINT p : {POINT{350, 200}, POINT{20, 400}, POINT{680, 300}, POINT{350, 40}}) {
    EXPECT_EQ(FromDib(r.backBuffer.PixelAt(p.x, p.y)), lake) << p.x << "," << p.y;
    EXPECT_EQ(WindowPixel(w->Hwnd(), p.x, p.y), lake) << p.x << "," << p.y;
  }
  EXPECT_EQ(r.needsFullPaint, 0);
  EXPECT_EQ(r.clientWidth, 700);
}

TEST_F(SkinRenderTest, FrameHasADarkOuterAndALightInnerLine) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  const COLORREF lake = RGB(30, 189, 223);
  const COLORREF outer = Blend(lake, RGB(0, 0, 0), 155), inner = Blend(lake, RGB(255, 255, 255), 140);
  struct Case {
    int x, y;
    COLORREF expected;
  } cases[] = {
      {350, 0, outer},   {0, 200, outer},   {699, 200, outer}, {350, 435, outer}, {350, 1, inner},  {1, 200, inner},
      {698, 200, inner}, {350, 434, inner}, {350, 2, lake},    {2, 200, lake},    {697, 200, lake}, {350, 433, lake},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ColourNear(FromDib(r.skinDc.PixelAt(c.x, c.y)), c.expected, 3))
        << "(" << c.x << ", " << c.y << ") " << std::hex << FromDib(r.skinDc.PixelAt(c.x, c.y));
    EXPECT_TRUE(ColourNear(WindowPixel(w->Hwnd(), c.x, c.y), c.expected, 3))
        << "(" << c.x << ", " << c.y << ") on screen";
  }
}

TEST_F(SkinRenderTest, TitleIsWhiteTextBesideTheIconInTheCaption) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  int left = 10000, right = -1, top = 10000, bottom = -1;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 700; ++x) {
      const COLORREF c = FromDib(r.skinDc.PixelAt(x, y));
      if (GetRValue(c) >= 235 && GetGValue(c) >= 235 && GetBValue(c) >= 235 && x < r.stripX - 2) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  // "Lumora V2.0" in 12-pixel bold: starts at the text rectangle (29, 7), one line, well left of the strip.
  EXPECT_GE(left, 28);
  EXPECT_LE(left, 33);
  EXPECT_GE(top, 6);
  EXPECT_LE(top, 12);
  EXPECT_LE(bottom, 24);
  EXPECT_GT(right, left + 40);
  EXPECT_LT(right, 160);
  RecordFigure("title text box (x " + std::to_string(left) + ".." + std::to_string(right) + ", y " +
               std::to_string(top) + ".." + std::to_string(bottom) + ")");
  // A new text replaces the old one without a trace.
  SetWindowTextW(w->Hwnd(), L"Lu");
  int newRight = -1;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < r.stripX - 2; ++x) {
      const COLORREF c = FromDib(r.skinDc.PixelAt(x, y));
      if (GetRValue(c) >= 235 && GetGValue(c) >= 235 && GetBValue(c) >= 235) newRight = std::max(newRight, x);
    }
  }
  EXPECT_GT(newRight, 30);
  EXPECT_LT(newRight, right - 20);
  EXPECT_EQ(FromDib(r.backBuffer.PixelAt(right, (top + bottom) / 2)),
            FromDib(r.skinDc.PixelAt(right, (top + bottom) / 2)));
}

TEST_F(SkinRenderTest, CaptionButtonsShowTheirGlyphsAndSeparators) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  auto whitePixels = [&](int x0, int x1) {
    int n = 0;
    for (int y = 1; y < 20; ++y) {
      for (int x = x0; x < x1; ++x) {
        const COLORREF c = FromDib(r.skinDc.PixelAt(x, y));
        if (GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) > 240) ++n;
      }
    }
    return n;
  };
  EXPECT_GT(whitePixels(661, 699), 10);  // the close cross
  EXPECT_GT(whitePixels(634, 660), 10);  // the minimize bar
  // The user buttons were given no glyph: nothing white there.
  EXPECT_EQ(whitePixels(581, 632), 0);
  // The separator left of the first button is darker than the caption behind it.
  const COLORREF separator = FromDib(r.skinDc.PixelAt(579, 4)), beside = FromDib(r.skinDc.PixelAt(578, 4));
  EXPECT_LT(GetGValue(separator) + 15, GetGValue(beside));
}

TEST_F(SkinRenderTest, HoveringTheCloseButtonFadesARedHighlightInAndOut) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  RECT bounds;
  GetWindowRect(w->Hwnd(), &bounds);
  const int px = 680, py = 4;
  const COLORREF plain = FromDib(r.skinDc.PixelAt(px, py));
  SetCursorPos(bounds.left + 300, bounds.top + 200);
  PumpFor(100);
  // The fades take 8 timer ticks each; on a loaded machine the ticks come late, so each step waits for its state.
  auto pumpUntil = [](const std::function<bool()>& done) {
    for (int waited = 0; waited < 3000 && !done(); waited += 20) PumpFor(20);
    PumpFor(60);  // the paint of the last step
  };
  SetCursorPos(bounds.left + 682, bounds.top + 10);
  pumpUntil([&r] { return r.hover.hoveredButton == 4 && r.hover.fadeIn.step == 8; });
  const COLORREF lit = FromDib(r.skinDc.PixelAt(px, py));
  EXPECT_EQ(r.hover.hoveredButton, 4);
  EXPECT_EQ(r.hover.fadeIn.step, 8);
  EXPECT_GT(GetRValue(lit), GetGValue(lit) + 60) << std::hex << lit;
  EXPECT_TRUE(ColourNear(WindowPixel(w->Hwnd(), px, py), lit, 3));
  // Over the minimize button the accent colour fades in instead.
  SetCursorPos(bounds.left + 648, bounds.top + 10);
  pumpUntil([&r] { return r.hover.hoveredButton == 3 && r.hover.fadeIn.step == 8 && r.hover.fadeOut.step == 8; });
  const COLORREF accent = FromDib(r.skinDc.PixelAt(648, py));
  EXPECT_EQ(r.hover.hoveredButton, 3);
  EXPECT_TRUE(ColourNear(FromDib(r.skinDc.PixelAt(px, py)), plain, 3));
  EXPECT_GT(GetBValue(accent), GetRValue(accent) + 60) << std::hex << accent;
  // Away from the window the last highlight fades out and the timer stops.
  SetCursorPos(bounds.left + 300, bounds.bottom + 100);
  pumpUntil([&r] { return r.hover.hoveredButton == 0 && r.hover.fadeOut.button == 0; });
  EXPECT_FALSE(r.hover.fadeTimerOn);
  EXPECT_EQ(r.hover.hoveredButton, 0);
  EXPECT_TRUE(ColourNear(FromDib(r.skinDc.PixelAt(648, py)), FromDib(r.backBuffer.PixelAt(648, py)), 3));
}

TEST_F(SkinRenderTest, TooltipTellsTheButtonUnderThePointer) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  RECT bounds;
  GetWindowRect(w->Hwnd(), &bounds);
  SetCursorPos(bounds.left + 300, bounds.top + 200);
  PumpFor(100);
  SetCursorPos(bounds.left + 594, bounds.top + 10);
  PumpFor(1500);
  HWND tip = r.tooltip.Window();
  EXPECT_TRUE(IsWindowVisible(tip));
  TTTOOLINFOW info = {};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  ASSERT_TRUE(SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
  EXPECT_EQ(info.uId, 1u);
  EXPECT_EQ(r.tooltip.ToolText(info.uId), "\xBB\xBB\xB7\xF4");
  SetCursorPos(bounds.left + 300, bounds.bottom + 100);
  PumpFor(300);
}

TEST_F(SkinRenderTest, ApplyThemeRecoloursVisibleWindowsOnly) {
  auto w = MainLikeWindow();
  TestWindow hidden(300, 200, WS_POPUP, L"hidden", 50, 50);
  SkinWindow(hidden.Hwnd(), ProgramWindowOptions());
  hidden.Show();
  ShowWindow(hidden.Hwnd(), SW_HIDE);
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  struct Case {
    int colour;
    COLORREF rgb;
  } cases[] = {{kSkyBlue, RGB(0, 161, 236)}, {kViolet, RGB(95, 26, 135)}, {kLakeBlue, RGB(30, 189, 223)}};
  for (const Case& c : cases) {
    ApplyTheme("", "", c.colour, std::nullopt, 4);
    EXPECT_EQ(Skin().themeTint, c.colour);
    EXPECT_EQ(Skin().accentColour, 0xDDCA22u);
    EXPECT_EQ(FromDib(r.backBuffer.PixelAt(350, 200)), c.rgb);
    PumpFor(100);
    EXPECT_EQ(WindowPixel(w->Hwnd(), 350, 200), c.rgb);
    EXPECT_EQ(WindowPixel(w->Hwnd(), 200, 10), c.rgb);  // the caption band too, past the icon and title
  }
  // The hidden window kept the surfaces of the theme it was shown with.
  EXPECT_EQ(FromDib(RecordOf(hidden.Hwnd()).backBuffer.PixelAt(150, 100)), RGB(30, 189, 223));
}

TEST_F(SkinRenderTest, ApplyThemeArguments) {
  ApplyTheme("", "", kSkyBlue, -1, 4);
  EXPECT_EQ(Skin().accentColour, static_cast<COLORREF>(kSkyBlue));
  ApplyTheme("", "", std::nullopt, 0x123456, std::nullopt);  // nothing but the accent
  EXPECT_EQ(Skin().themeTint, kSkyBlue);
  EXPECT_EQ(Skin().accentColour, 0x123456u);
  ApplyTheme();
  EXPECT_EQ(Skin().accentColour, 0xDDCA22u);
  // The about window passes the main colour minus 10 on, even when that is negative.
  auto w = MainLikeWindow();
  ApplyTheme("", "", -5, std::nullopt, 4);
  EXPECT_EQ(Skin().themeTint, -5);
  EXPECT_EQ(FromDib(RecordOf(w->Hwnd()).backBuffer.PixelAt(350, 200)), RGB(0xFB, 0xFF, 0xFF));
}

TEST_F(SkinRenderTest, FullPaintAndBackBufferPaint) {
  auto w = MainLikeWindow();
  SkinWindowRecord& r = RecordOf(w->Hwnd());
  const int dcs = MemoryDcCount();
  // Scribble on the window; a repaint copies the back buffer over it without rendering anew.
  HDC dirty = RecordOf(w->Hwnd()).skinDc.Dc();
  PatBlt(dirty, 300, 150, 50, 50, BLACKNESS);
  InvalidateRect(w->Hwnd(), nullptr, FALSE);
  UpdateWindow(w->Hwnd());
  EXPECT_EQ(WindowPixel(w->Hwnd(), 320, 170), RGB(30, 189, 223));
  EXPECT_EQ(FromDib(r.skinDc.PixelAt(320, 170)), RGB(0, 0, 0));
  // A full paint renders the skin again.
  r.needsFullPaint = 1;
  InvalidateRect(w->Hwnd(), nullptr, FALSE);
  UpdateWindow(w->Hwnd());
  EXPECT_EQ(FromDib(r.skinDc.PixelAt(320, 170)), RGB(30, 189, 223));
  EXPECT_EQ(r.needsFullPaint, 0);
  EXPECT_EQ(MemoryDcCount(), dcs);
}

TEST_F(SkinRenderTest, TextFlashIsGoneAfterTheNextPaint) {
  auto w = MainLikeWindow();
  auto redPixels = [&] {
    int n = 0;
    for (int y = 23; y < 55; ++y) {
      for (int x = 330; x < 400; ++x) {
        const COLORREF c = WindowPixel(w->Hwnd(), x, y);
        if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++n;
      }
    }
    return n;
  };
  DrawTextOnWindow(w->Hwnd(), "\xBA\xFE\xC0\xB6", 330, 23);  // 湖蓝, default red
  EXPECT_GT(redPixels(), 20);
  InvalidateRect(w->Hwnd(), nullptr, FALSE);
  UpdateWindow(w->Hwnd());
  EXPECT_EQ(redPixels(), 0);
}

TEST_F(SkinRenderTest, CloseEffectLeavesTheWindowLayeredInPlace) {
  auto w = MainLikeWindow();
  RECT before, after;
  GetWindowRect(w->Hwnd(), &before);
  const int dcs = MemoryDcCount();
  const DWORD start = GetTickCount();
  CloseEffect(w->Hwnd());
  RecordFigure("close effect of a 700 x 436 window: " + std::to_string(GetTickCount() - start) + " ms");
  GetWindowRect(w->Hwnd(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_NE(GetWindowLongPtrW(w->Hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_EQ(MemoryDcCount(), dcs);
}

// What the effect puts on the screen, frame by frame: the window's own picture, shrunk and fading.
TEST_F(SkinRenderTest, CloseEffectFramesShowTheWindowShrinkingAndFading) {
  auto w = MainLikeWindow();
  const COLORREF lake = RGB(30, 189, 223);
  std::vector<CloseEffectFrame> frames;
  CloseEffect(w->Hwnd(), [&](const CloseEffectFrame& f, HDC picture) {
    frames.push_back(f);
    ASSERT_NE(picture, nullptr);
    // The body's colour where the body is, in the frame's scale.
    for (POINT p : {POINT{350, 200}, POINT{20, 400}, POINT{680, 300}}) {
      const COLORREF seen = GetPixel(picture, p.x * f.width / 700, p.y * f.height / 436);
      EXPECT_TRUE(ColourNear(seen, lake, 8)) << "frame " << frames.size() << " at " << p.x << "," << p.y << ": "
                                             << std::hex << seen;
    }
  });
  ASSERT_EQ(frames.size(), static_cast<size_t>(kCloseEffectFrames));
  EXPECT_LT(frames[4].width, frames[0].width);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i].alpha, frames[i - 1].alpha) << "frame " << i;
}

TEST_F(SkinRenderTest, WindowsWithTheEffectCloseAfterIt) {
  for (int effect : {2, 0}) {
    auto w = MainLikeWindow();
    EXPECT_EQ(SetCloseEffect(w->Hwnd(), effect), 1);
    HWND hwnd = w->Hwnd();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(w->closed);
    EXPECT_EQ(w->layeredAtClose, effect == 2) << "effect " << effect;
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FindWindowRecord(hwnd), 0);
  }
}

TEST_F(SkinRenderTest, ObjectCountsStayFlatOverThemeSwitchesAndHoverFades) {
  auto w = MainLikeWindow();
  HWND hwnd = w->Hwnd();
  const int colours[] = {kSkyBlue, kViolet, kLakeBlue};
  auto switchThemes = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ApplyTheme("", "", colours[i % 3], std::nullopt, 4);
      PumpFor(0);
    }
  };
  // One fade of a button in and out, as the messages arrive when the pointer crosses it.
  auto hoverFades = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const int x = (i % 2) ? 682 : 648;
      SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, 10));
      SendMessageW(hwnd, WM_MOUSEHOVER, 0, MAKELPARAM(x, 10));
      for (int t = 0; t < 8; ++t) SendMessageW(hwnd, WM_TIMER, reinterpret_cast<WPARAM>(hwnd), 0);
      SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
      for (int t = 0; t < 8; ++t) SendMessageW(hwnd, WM_TIMER, reinterpret_cast<WPARAM>(hwnd), 0);
      PumpFor(0);
    }
  };
  switchThemes(6);
  hoverFades(4);
  const int gdi0 = GdiObjectCount(), user0 = UserObjectCount(), dcs0 = MemoryDcCount();
  switchThemes(200);
  const int gdi1 = GdiObjectCount(), user1 = UserObjectCount();
  hoverFades(200);
  const int gdi2 = GdiObjectCount(), user2 = UserObjectCount();
  char line[200];
  std::snprintf(line, sizeof line,
                "GDI objects %d -> %d after 200 theme switches -> %d after 200 hover fades; "
                "USER objects %d -> %d -> %d",
                gdi0, gdi1, gdi2, user0, user1, user2);
  RecordFigure(line);
  EXPECT_GT(gdi0, 0);
  EXPECT_EQ(gdi1, gdi0);
  EXPECT_EQ(gdi2, gdi0);
  EXPECT_EQ(user1, user0);
  EXPECT_EQ(user2, user0);
  EXPECT_EQ(MemoryDcCount(), dcs0);
}

}  // namespace
