// Skinning real windows: the records and their properties, the options, the caption buttons and what they
// do, the window procedure's state rules and the removal of records when windows go.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "skin/skin.h"
#include "skin/skin_properties.h"
#include "skin/skinned_window_proc.h"
#include "skin_test_support.h"

namespace {

// Byte escapes keep these strings the same whatever encoding the compiler assumes for the source.
// Each character takes two bytes, and the tests compare them with button and tooltip texts byte
// for byte.
constexpr char kSwitchText[] = "\xBB\xBB\xB7\xF4";            // 换肤
constexpr char kOptionsText[] = "\xD1\xA1\xCF\xEE";           // 选项
constexpr char kMinimizeText[] = "\xD7\xEE\xD0\xA1\xBB\xAF";  // 最小化
constexpr char kMaximizeText[] = "\xD7\xEE\xB4\xF3\xBB\xAF";  // 最大化
constexpr char kRestoreText[] = "\xBB\xB9\xD4\xAD";           // 还原
constexpr char kCloseText[] = "\xB9\xD8\xB1\xD5";             // 关闭

// Compares the record count before and after each test. TearDown runs once the test body's locals
// are gone, so every TestWindow declared there has been destroyed by then and its record must have
// gone with it. The baseline is whatever count SetUp finds, not zero.
class SkinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureSkinEngine();
    recordsBefore = RecordCount();
  }
  void TearDown() override { EXPECT_EQ(RecordCount(), recordsBefore) << "a test window kept its record"; }
  int recordsBefore = 0;
};

// The window must be skinned already: FindWindowRecord gives 0 for others, and the result is
// dereferenced without a check.
SkinWindowRecord& RecordOf(HWND window) { return *RecordAt(FindWindowRecord(window)); }

TEST_F(SkinWindowTest, SkinOptions) {
  // The omitted arguments take their defaults here, a fill alpha of 160 and a trackbar option of
  // 1.
  SetSkinOptions(1);
  EXPECT_EQ(Skin().controlsSkinned, 1);
  EXPECT_EQ(Skin().controlFillAlpha, 160);
  EXPECT_EQ(Skin().translucentControls, 0);
  EXPECT_EQ(Skin().trackbarOption, 1);
  // A fill alpha of 0 also switches translucentControls on; with 160 above it was off.
  SetSkinOptions(1, 0, 0);
  EXPECT_EQ(Skin().controlFillAlpha, 0);
  EXPECT_EQ(Skin().translucentControls, 1);
  EXPECT_EQ(Skin().trackbarOption, 0);
  // The trackbar option was 0 after the previous call and is 1 again after this one, so an omitted
  // argument resets to its default instead of keeping the last value.
  SetSkinOptions(0, 200);
  EXPECT_EQ(Skin().controlsSkinned, 0);
  EXPECT_EQ(Skin().controlFillAlpha, 200);
  EXPECT_EQ(Skin().trackbarOption, 1);
  // These settings belong to the one engine the whole program shares, so this call decides what
  // later tests start with.
  SetSkinOptions(1, 0, 0);
}

TEST_F(SkinWindowTest, StartUpValues) {
  // Nothing is set in this test; the values come from the engine start in SetUp.
  EXPECT_NE(Skin().gdiplusToken, 0u);
  EXPECT_EQ(Skin().checkMarkStrip.cellCount, 6);
}

TEST_F(SkinWindowTest, ProgramArgumentsGiveMinimizeAndClose) {
  TestWindow w(700, 436);
  // Adds the style first, so that finding it absent below shows that skinning took it off.
  SetWindowLongPtrW(w.Hwnd(), GWL_STYLE, GetWindowLongPtrW(w.Hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  const int index = FindWindowRecord(w.Hwnd());
  // Indexes start at 1 and 0 means no record. The check is fatal because RecordOf below relies on
  // the lookup.
  ASSERT_GT(index, 0);
  EXPECT_EQ(GetIntProp(w.Hwnd(), kPropWindowIndex), index);
  // The tooltip's subclass sits between the engine and the window's own procedure, so "Hw_hProc" leads
  // there; what matters is that messages still arrive (next test).
  EXPECT_NE(GetIntProp(w.Hwnd(), kPropPreviousProc), 0);
  EXPECT_EQ(GetWindowLongPtrW(w.Hwnd(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SkinnedWindowProc));
  const LONG_PTR style = GetWindowLongPtrW(w.Hwnd(), GWL_STYLE);
  EXPECT_EQ(style & WS_CLIPCHILDREN, 0);
  // TestWindow's default style has no system menu, so this bit comes from skinning.
  EXPECT_NE(style & WS_SYSMENU, 0);
  SkinWindowRecord& r = RecordOf(w.Hwnd());
  EXPECT_EQ(r.captionHeight, 25);
  EXPECT_EQ(r.skinFrame, 1);
  EXPECT_EQ(r.resizable, 0);
  EXPECT_EQ(r.dragAnywhere, 1);
  EXPECT_EQ(r.needsFullPaint, 1);
  EXPECT_EQ(r.clientWidth, 700);
  EXPECT_EQ(r.clientHeight, 436);
  // Stops the test here if the count is off, as the next lines dereference Button(1) and
  // Button(2).
  ASSERT_EQ(r.ButtonCount(), 2);
  EXPECT_EQ(r.Button(1)->kind, kButtonMinimize);
  EXPECT_EQ(r.Button(2)->kind, kButtonClose);
  EXPECT_EQ(r.Button(2)->width, 38);
  EXPECT_EQ(r.stripWidth, 68);
  // The strip overhangs the right edge by one pixel: 700 - 68 + 1 = 633. The first button starts 2
  // pixels in, at 635, and the close button 27 further on, at 662. Its width of 38 then ends
  // exactly at 700.
  EXPECT_EQ(r.stripX, 700 - 68 + 1);
  EXPECT_EQ(r.Button(2)->rect.x, r.stripX + 2 + 27);
  ASSERT_NE(r.tooltip.Window(), nullptr);
  EXPECT_EQ(r.tooltip.Count(), 2);
  // Tool ids are the buttons' 1-based positions, so they have to follow any change in button
  // order.
  EXPECT_EQ(r.tooltip.ToolText(1), kMinimizeText);
  EXPECT_EQ(r.tooltip.ToolText(2), kCloseText);
}

// Runs one window per row of options and style, checking the caption height, the buttons from left
// to right, the tooltip and the strip width. Heights of 0 and 24 both come out as 25 while 40 is
// kept. Minimize and maximize appear only when the window style has their boxes.
TEST_F(SkinWindowTest, ArgumentsAndTheirDefaults) {
  struct Case {
    const char* name;
    SkinWindowOptions options;
    DWORD style;
    int captionHeight;
    std::vector<int> kinds;
    bool tooltip;
  };
  // Starts from default options and applies one change, so a row names only what differs from the
  // defaults.
  auto with = [](auto change) {
    SkinWindowOptions o;
    change(o);
    return o;
  };
  const DWORD both = WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  Case cases[] = {
      {"all omitted", {}, both, 25, {kButtonMinimize, kButtonMaximize, kButtonClose}, false},
      {"caption 0", with([](SkinWindowOptions& o) { o.captionHeight = 0; }), WS_POPUP, 25, {kButtonClose}, false},
      {"caption 24", with([](SkinWindowOptions& o) { o.captionHeight = 24; }), WS_POPUP, 25, {kButtonClose}, false},
      {"caption 40", with([](SkinWindowOptions& o) { o.captionHeight = 40; }), WS_POPUP, 40, {kButtonClose}, false},
      {"close hidden",
       with([](SkinWindowOptions& o) {
         // The rows that set skinFrame to 1 are the ones that expect a tooltip control, even this
         // one, where no button is left to describe. Leaving it out still gives a close button but
         // no tooltip, and setting it to 0 drops the close button as well.
         o.skinFrame = 1;
         o.hideCloseButton = 1;
       }),
       WS_POPUP,
       25,
       {},
       true},
      {"no frame",
       with([](SkinWindowOptions& o) { o.skinFrame = 0; }),
       WS_POPUP | WS_MINIMIZEBOX,
       25,
       {kButtonMinimize},
       false},
      {"help and menu",
       with([](SkinWindowOptions& o) {
         // The two extra buttons are expected to the left of the built-in ones, help first.
         o.skinFrame = 1;
         o.helpButton = 1;
         o.menuButton = 1;
       }),
       both,
       25,
       {kButtonHelp, kButtonMainMenu, kButtonMinimize, kButtonMaximize, kButtonClose},
       true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row's window is destroyed at the end of its pass, so a row never sees the record of the
    // one before.
    TestWindow w(300, 200, c.style);
    SkinWindow(w.Hwnd(), c.options);
    SkinWindowRecord& r = RecordOf(w.Hwnd());
    EXPECT_EQ(r.captionHeight, c.captionHeight);
    std::vector<int> kinds;
    for (const CaptionButton& b : r.captionButtons) kinds.push_back(b.kind);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(r.tooltip.Window() != nullptr, c.tooltip);
    std::vector<int> widths;
    for (const CaptionButton& b : r.captionButtons) widths.push_back(b.width);
    // The strip width must agree with what InitialStripWidth gives for the same button widths,
    // including the empty list of the hidden close button.
    EXPECT_EQ(r.stripWidth, InitialStripWidth(widths));
  }
}

TEST_F(SkinWindowTest, CloseOnlyWindowHasAStripOf41) {
  TestWindow w(345, 194, WS_POPUP, L"");
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  SkinWindowRecord& r = RecordOf(w.Hwnd());
  ASSERT_EQ(r.ButtonCount(), 1);
  // The strip starts at 345 - 41 + 1 = 305, and the button 2 pixels in, at 307, which is 345 - 38.
  // It again ends flush with the window's right edge.
  EXPECT_EQ(r.stripWidth, 41);
  EXPECT_EQ(r.stripX, 345 - 40);
  EXPECT_EQ(r.Button(1)->rect.x, 345 - 38);
}

TEST_F(SkinWindowTest, SkinningTwiceKeepsOneRecordAndOneSubclass) {
  TestWindow w(300, 200);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  const int count = RecordCount();
  // Kept for comparison: subclassing the window a second time would replace this saved procedure.
  const INT_PTR previous = GetIntProp(w.Hwnd(), kPropPreviousProc);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  EXPECT_EQ(RecordCount(), count);
  EXPECT_EQ(GetIntProp(w.Hwnd(), kPropPreviousProc), previous);
  EXPECT_EQ(GetWindowLongPtrW(w.Hwnd(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&SkinnedWindowProc));
  // Messages still reach the window's own procedure exactly once.
  w.messages.clear();
  // A private message that Windows gives no meaning of its own, sent directly so no pump is
  // needed. The log would show it twice if the procedure chain ran twice, and not at all if the
  // chain were broken.
  SendMessageW(w.Hwnd(), WM_USER + 7, 0, 0);
  EXPECT_EQ(std::count(w.messages.begin(), w.messages.end(), WM_USER + 7), 1);
}

// Calls on a window without a record answer 0 and change nothing the test can see. The calls by
// index have no result to check, so there it is enough that they return.
TEST_F(SkinWindowTest, UnskinnedWindowsAreRefused) {
  TestWindow w(300, 200);
  EXPECT_EQ(FindWindowRecord(w.Hwnd()), 0);
  EXPECT_EQ(AddCaptionButton(w.Hwnd(), "", "x", nullptr), 0);
  EXPECT_EQ(SetCloseEffect(w.Hwnd(), 2), 0);
  EXPECT_EQ(FindWindowRecord(nullptr), 0);
  // Operations by index ignore indexes outside the registry.
  RelayoutCaptionButtons(0);
  // The first index past the end, since valid ones run from 1 to RecordCount().
  RelayoutCaptionButtons(RecordCount() + 1);
  PressCaptionButton(RecordCount() + 1, 1);
  EXPECT_EQ(CaptionButtonAt(0, 10, 10), 0);
}

TEST_F(SkinWindowTest, UserButtonsGoInFrontOfTheBuiltInOnes) {
  TestWindow w(700, 436);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  int optionsPressed = 0, switchPressed = 0;
  // The result is the new button's position. Both calls give 1 because each one inserts at the
  // front, which pushes the options button to position 2 when the switch button arrives.
  EXPECT_EQ(AddCaptionButton(w.Hwnd(), "", kOptionsText, [&] { ++optionsPressed; }), 1);
  EXPECT_EQ(AddCaptionButton(w.Hwnd(), "", kSwitchText, [&] { ++switchPressed; }), 1);
  SkinWindowRecord& r = RecordOf(w.Hwnd());
  ASSERT_EQ(r.ButtonCount(), 4);
  // Each added button widens the strip by 27: 68 + 2 * 27 = 122. The left end moves to 700 - 122 +
  // 1 = 579, the first button starts at 581, and the others follow every 27 pixels. Minimize and
  // close stay at 635 and 662, where they were without the added buttons.
  EXPECT_EQ(r.stripWidth, 122);
  EXPECT_EQ(r.stripX, 579);
  const char* texts[] = {kSwitchText, kOptionsText, kMinimizeText, kCloseText};
  const float xs[] = {581, 608, 635, 662};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(r.Button(i)->text, texts[i - 1]);
    EXPECT_EQ(r.Button(i)->rect.x, xs[i - 1]);
    EXPECT_EQ(r.tooltip.ToolText(static_cast<UINT_PTR>(i)), texts[i - 1]) << "tool " << i;
  }
  // 590 lies between 581 and 608, inside the first button.
  EXPECT_EQ(CaptionButtonAt(FindWindowRecord(w.Hwnd()), 590, 10), 1);
  // Runs the action directly, without mouse messages. Position 1 is the switch button although it
  // was added last, so the two counters also show that actions moved along with their buttons.
  PressCaptionButton(FindWindowRecord(w.Hwnd()), 1);
  PressCaptionButton(FindWindowRecord(w.Hwnd()), 2);
  EXPECT_EQ(switchPressed, 1);
  EXPECT_EQ(optionsPressed, 1);
}

TEST_F(SkinWindowTest, ClickOnAUserButtonRunsItsAction) {
  TestWindow w(700, 436);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  int pressed = 0;
  AddCaptionButton(w.Hwnd(), "", kOptionsText, [&] { ++pressed; });
  w.Show();
  // With three buttons the strip is 95 wide and starts at 606, so the added button covers 608 to
  // 635 and x = 620 falls inside it.
  SendMessageW(w.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(620, 10));
  SendMessageW(w.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(620, 10));
  EXPECT_EQ(pressed, 1);
  // Pressed on the button, moved off the strip, released: nothing.
  SendMessageW(w.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(620, 10));
  // The move keeps MK_LBUTTON set, as in a real drag with the button held, and ends outside the
  // strip.
  SendMessageW(w.Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 200));
  SendMessageW(w.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(300, 200));
  EXPECT_EQ(pressed, 1);
}

TEST_F(SkinWindowTest, MaximizeButtonTogglesItsText) {
  TestWindow w(400, 300, WS_POPUP | WS_MAXIMIZEBOX);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  const int index = FindWindowRecord(w.Hwnd());
  SkinWindowRecord& r = RecordOf(w.Hwnd());
  ASSERT_EQ(r.Button(1)->kind, kButtonMaximize);
  // The flag and the text change inside the call, before any message is pumped. TestWindow
  // swallows the posted command, so the window itself never maximizes and the record alone is
  // being tested.
  PressCaptionButton(index, 1);
  EXPECT_EQ(r.isMaximized, 1);
  EXPECT_EQ(r.Button(1)->text, kRestoreText);
  PressCaptionButton(index, 1);
  EXPECT_EQ(r.isMaximized, 0);
  EXPECT_EQ(r.Button(1)->text, kMaximizeText);
  // The button posts its command instead of sending it, so sysCommands stays empty until the queue
  // is pumped.
  PumpFor(50);
  EXPECT_EQ(w.sysCommands, (std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}));
  // The tooltip follows at the next layout.
  RelayoutCaptionButtons(index);
  EXPECT_EQ(r.tooltip.ToolText(1), kMaximizeText);
}

TEST_F(SkinWindowTest, CloseAndMinimizeButtonsPostTheirCommands) {
  TestWindow w(300, 200);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  const int index = FindWindowRecord(w.Hwnd());
  PressCaptionButton(index, 1);
  EXPECT_EQ(RecordOf(w.Hwnd()).isMinimized, 1);
  // The window survives this: its procedure records SC_CLOSE and returns without passing it to
  // DefWindowProc, so the record is still there for the next press.
  PressCaptionButton(index, 2);
  PressCaptionButton(index, 3);  // no third button: nothing
  PumpFor(50);
  EXPECT_EQ(w.sysCommands, (std::vector<WPARAM>{SC_MINIMIZE, SC_CLOSE}));
}

// A press on the bare surface should reach the window as WM_NCLBUTTONDOWN with HTCAPTION, which is
// how a window is dragged by its body. TestWindow counts these and swallows them, since
// DefWindowProc would enter its modal move loop and hold up the test.
TEST_F(SkinWindowTest, DragAnywhereOnTheBareSurface) {
  TestWindow w(300, 200);
  HWND child =
      CreateWindowExW(0, L"BUTTON", L"b", WS_CHILD | WS_VISIBLE, 100, 100, 50, 30, w.Hwnd(), nullptr, nullptr, nullptr);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  w.Show();
  struct Case {
    int x, y, presses;
  } cases[] = {
      {50, 150, 1},   // body
      {50, 10, 1},    // caption band
      {2, 50, 1},     // edge of a window that cannot be resized
      {120, 110, 0},  // on the child
      {290, 10, 0},   // on the caption buttons
  };
  for (const Case& c : cases) {
    // Reset for each point, so a case expects 0 or 1 and not a running total.
    w.nonClientPresses = 0;
    // Sent to the parent even for the point over the child, so the engine has to notice the child
    // from the coordinates: (120, 110) is inside its 100 to 150 by 100 to 130 area. Likewise x =
    // 290 is within the strip, which starts at 300 - 68 + 1 = 233.
    SendMessageW(w.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessageW(w.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(w.nonClientPresses, c.presses) << "(" << c.x << ", " << c.y << ")";
  }
  // Shows that the press at x = 2 started no sizing, as the window is not resizable.
  EXPECT_TRUE(w.sysCommands.empty());
  DestroyWindow(child);
}

TEST_F(SkinWindowTest, ResizableWindowResizesFromItsEdges) {
  TestWindow w(300, 200);
  SkinWindowOptions options = ProgramWindowOptions();
  options.resizable = 1;
  SkinWindow(w.Hwnd(), options);
  w.Show();
  SendMessageW(w.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 50));
  SendMessageW(w.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(295, 195));
  // The values are SC_SIZE (0xF000) plus the edge: 1 for left, 8 for bottom right. They are in the
  // list without any pumping, so they are sent, unlike the commands of the caption buttons.
  EXPECT_EQ(w.sysCommands, (std::vector<WPARAM>{0xF001, 0xF008}));
  // On a resizable window the edges win over dragging by the surface.
  EXPECT_EQ(w.nonClientPresses, 0);
  EXPECT_EQ(RecordOf(w.Hwnd()).needsFullPaint, 1);
  // Double-clicking the caption presses the maximize button, when there is one.
  SendMessageW(w.Hwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 10));
  // The window has no maximize box and so no such button, which leaves the double click without
  // effect.
  EXPECT_EQ(RecordOf(w.Hwnd()).isMaximized, 0);
}

// Feeds the procedure the messages directly and checks the flags after each one. The order
// matters, as several steps start from the state the step before left. TestWindow swallows the
// system commands, so the flags follow the messages and not the window's real state.
TEST_F(SkinWindowTest, StateFollowsSystemCommandsAndSizes) {
  TestWindow w(300, 200);
  SkinWindow(w.Hwnd(), ProgramWindowOptions());
  SkinWindowRecord& r = RecordOf(w.Hwnd());
  // The first WM_SIZE after this is set only uses up the pending flag and clears needsFullPaint.
  // The next one, of the same size, asks for a full paint again.
  Skin().firstSizePending = 1;
  r.needsFullPaint = 1;
  SendMessageW(w.Hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(r.needsFullPaint, 0);
  EXPECT_EQ(Skin().firstSizePending, 0);
  SendMessageW(w.Hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(r.needsFullPaint, 1);
  SendMessageW(w.Hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(r.isMinimized, 1);
  // Windows sends this when a minimized window is about to open, so the record goes from minimized
  // to restoring.
  SendMessageW(w.Hwnd(), WM_QUERYOPEN, 0, 0);
  EXPECT_EQ(r.isMinimized, 0);
  EXPECT_EQ(r.isRestoring, 1);
  SendMessageW(w.Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(r.isMaximized, 1);
  SendMessageW(w.Hwnd(), WM_SIZING, WMSZ_LEFT, 0);
  SendMessageW(w.Hwnd(), WM_MOVING, 0, 0);
  EXPECT_EQ(r.isSizing, 1);
  EXPECT_EQ(r.isMoving, 1);
  // The end of the modal loop clears both flags at once, whichever of the two was running.
  SendMessageW(w.Hwnd(), WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(r.isSizing, 0);
  EXPECT_EQ(r.isMoving, 0);
  SendMessageW(w.Hwnd(), WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_EQ(r.isActive, 1);
  // Losing the application's activation is enough to clear isActive; no WM_ACTIVATE is sent for it
  // here.
  SendMessageW(w.Hwnd(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(r.isActive, 0);
}

TEST_F(SkinWindowTest, DestroyingTheFirstWindowRenumbersTheOthers) {
  // Held by pointer so that it can be destroyed in mid-test while the other two live on.
  auto first = std::make_unique<TestWindow>(300, 200);
  TestWindow second(300, 200), third(300, 200);
  SkinWindow(first->Hwnd(), ProgramWindowOptions());
  SkinWindow(second.Hwnd(), ProgramWindowOptions());
  SkinWindow(third.Hwnd(), ProgramWindowOptions());
  first->Show();
  second.Show();
  const int firstIndex = FindWindowRecord(first->Hwnd());
  // Taken after both windows were shown and pumped, so that the DCs they need for painting are
  // already counted.
  const int dcsBefore = MemoryDcCount();
  // Saved now, because the record that holds it goes with the window.
  HWND tooltip = RecordOf(first->Hwnd()).tooltip.Window();
  EXPECT_TRUE(IsWindow(tooltip));
  // The destructor destroys the window before it returns, so the checks below need no pump.
  first.reset();
  // Removing record n moves the later ones down: n + 1 becomes n and n + 2 becomes n + 1. The
  // index is also stored as a property on each window, so both have to change together or a window
  // would find its neighbour's record.
  EXPECT_EQ(GetIntProp(second.Hwnd(), kPropWindowIndex), firstIndex);
  EXPECT_EQ(GetIntProp(third.Hwnd(), kPropWindowIndex), firstIndex + 1);
  EXPECT_EQ(RecordOfWindow(second.Hwnd())->hwnd, second.Hwnd());
  EXPECT_EQ(RecordOfWindow(third.Hwnd())->hwnd, third.Hwnd());
  // Its skin DC, caption cache and back buffer went with it, and so did its tooltip control.
  EXPECT_EQ(MemoryDcCount(), dcsBefore - 3);
  EXPECT_FALSE(IsWindow(tooltip));
  // The survivors still work after renumbering.
  EXPECT_EQ(AddCaptionButton(third.Hwnd(), "", "x", nullptr), 1);
  // Minimize and close plus the one just added.
  EXPECT_EQ(RecordOf(third.Hwnd()).ButtonCount(), 3);
}

TEST_F(SkinWindowTest, MemoryDcListRules) {
  const int before = MemoryDcCount();
  EXPECT_EQ(FreeMemoryDc(nullptr), 0);
  HDC foreign = CreateCompatibleDC(nullptr);
  EXPECT_EQ(FreeMemoryDc(foreign), 0);  // not the engine's: left alone
  // A non-zero type shows the handle is still valid, so the refused call did not delete it.
  EXPECT_NE(GetObjectType(foreign), 0u);
  DeleteDC(foreign);
  HDC dc = CreateMemoryDc(10, 10);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(MemoryDcCount(), before + 1);
  // Registering the same DC again replaces its entry.
  HDC probe = CreateCompatibleDC(nullptr);
  // Read from a fresh DC because dc already has its own bitmap selected.
  HGDIOBJ stockBitmap = GetCurrentObject(probe, OBJ_BITMAP);  // what every new memory DC starts with
  DeleteDC(probe);
  HBITMAP other = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ previous = SelectObject(dc, other);
  // The list entry now names the new bitmap, so the one that was selected before is left to the
  // test, which deletes it below. It had to be deselected first, as GDI does not delete a bitmap
  // still selected into a DC.
  RegisterMemoryDc(dc, other, stockBitmap);
  EXPECT_EQ(MemoryDcCount(), before + 1);
  DeleteObject(previous);
  EXPECT_EQ(FreeMemoryDc(dc), 1);
  EXPECT_EQ(MemoryDcCount(), before);
  // The entry went with the first call, so freeing twice is refused like any unknown DC.
  EXPECT_EQ(FreeMemoryDc(dc), 0);
  {
    // The inner scope ends the owner's life, and the count after it shows that its destructor
    // freed the DC.
    MemoryDc owned;
    owned.Create(5, 5);
    EXPECT_EQ(MemoryDcCount(), before + 1);
  }
  EXPECT_EQ(MemoryDcCount(), before);
}

}  // namespace
