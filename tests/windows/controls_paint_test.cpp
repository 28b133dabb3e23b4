// What the painters put on the screen, read back from the window's surface: frames in their colours and
// alphas over the theme colour, hover and focus looks and their way back, rows and header over the skin,
// scroll overlays over the real bars, and backgrounds that never show a control's old contents.
#include <cstring>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "skin/controls/button.h"
#include "skin/controls/control_common.h"
#include "skin/controls/header.h"
#include "skin/controls/progress_bar.h"
#include "skin/controls/scroll_overlay.h"

using namespace controls_test;

namespace {

// The theme colours are COLORREF values and have to be converted before they can be compared with
// pixels read from a picture.
const Pixel kTint = FromColorref(kLakeBlue);
const Pixel kBlack = 0x000000;
const Pixel kWhite = 0xFFFFFF;
const Pixel kAccentPixel = FromColorref(kAccent);

// The point is given in the control's own window coordinates, edge included. Each call takes a
// fresh picture, so loops over many points take one picture first and read from that.
Pixel At(const SkinnedWindow& window, HWND control, int x, int y) {
  const POINT p = InWindow(window.Get(), control, x, y);
  return window.Shot().At(p.x, p.y);
}

void AddRows(HWND list, int count, int columns = 2) {
  // New rows go behind the existing ones, so the function can be called again on a list that
  // already has some.
  const int start = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::wstring text = L"row " + std::to_wstring(start + i);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = start + i;
    item.pszText = &text[0];
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Column 0 is the item itself and was filled by the insert; the other columns exist only as
    // sub-items, set one by one once the row is there.
    for (int c = 1; c < columns; ++c) {
      LVITEMW sub = {};
      sub.iSubItem = c;
      sub.pszText = const_cast<wchar_t*>(L"720P");
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(start + i), reinterpret_cast<LPARAM>(&sub));
    }
  }
}

HWND MakeList(HWND parent, int x, int y, int w, int h, std::initializer_list<int> widths) {
  HWND list = MakeChild(parent, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL, x, y, w, h);
  int i = 0;
  for (int width : widths) {
    std::wstring name = L"C" + std::to_wstring(i);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = &name[0];
    column.cx = width;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

// Each SendMessageW from this thread waits until the thread that owns the list has handled it, so
// that thread must keep handling messages meanwhile.
DWORD WINAPI AddFiveRows(LPVOID list) {
  AddRows(static_cast<HWND>(list), 5);
  return 0;
}

RECT ScreenRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

}  // namespace

// Takes one edit box through its normal, focused, hovered and left states and reads the two
// outermost pixel rows each time: y 0 is the frame line, y 1 the rest of the edge.
TEST(EditPainting, FrameFollowsFocusAndHoverOverTheSkin) {
  HWND edit = nullptr, other = nullptr;
  SkinnedWindow window(320, 140, [&](HWND w) {
    edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"", 0, 20, 40, 200, 24);
    other = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"", 0, 20, 90, 200, 24);
  });
  // The second edit box exists to hold the focus, so the first can be seen without it.
  SetFocus(other);
  Pump();
  EXPECT_TRUE(Near(At(window, edit, 100, 0), Blend(kTint, kBlack, 80))) << Hex(At(window, edit, 100, 0));
  EXPECT_TRUE(Near(At(window, edit, 100, 1), kTint)) << "the rest of the edge shows the skin";
  EXPECT_TRUE(Near(At(window, edit, 150, 12), kTint)) << "client area";
  window.Shot().Save("edit_normal");

  SetFocus(edit);
  Pump();
  EXPECT_TRUE(Near(At(window, edit, 100, 0), Blend(kTint, kAccentPixel, 180))) << Hex(At(window, edit, 100, 0));
  window.Shot().Save("edit_focused");

  // A three-dimensional edge shows the three-line hover frame, and the one-line frame again after leaving.
  SetFocus(other);
  SendMessageW(edit, WM_MOUSEMOVE, 0, MAKELPARAM(50, 10));
  Pump();
  // The outer hover line is two layers, white at alpha 60 and then the accent at alpha 90 over it;
  // the line inside is the accent alone at alpha 180.
  const Pixel outer = Blend(Blend(kTint, kWhite, 60), kAccentPixel, 90);
  EXPECT_TRUE(Near(At(window, edit, 100, 0), outer)) << Hex(At(window, edit, 100, 0));
  EXPECT_TRUE(Near(At(window, edit, 100, 1), Blend(kTint, kAccentPixel, 180))) << Hex(At(window, edit, 100, 1));
  window.Shot().Save("edit_hover");
  SendMessageW(edit, WM_MOUSELEAVE, 0, 0);
  Pump();
  EXPECT_TRUE(Near(At(window, edit, 100, 0), Blend(kTint, kBlack, 80))) << Hex(At(window, edit, 100, 0));
  // The second row must be plain skin again, which shows that the wider hover frame was erased and
  // not just covered by the thin one.
  EXPECT_TRUE(Near(At(window, edit, 100, 1), kTint));
}

TEST(EditPainting, WheelScrollsTheTextOverAFreshBackground) {
  HWND memo = nullptr;
  std::wstring text;
  for (int i = 1; i <= 40; ++i) text += L"line " + std::to_wstring(i) + L" WWWWWWWWWW\r\n";
  SkinnedWindow window(320, 200, [&](HWND w) {
    memo = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", text.c_str(), ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 20,
                     40, 240, 120);
  });
  // The slots point at the live overlay handle and geometry, so the same variable shows the new
  // thumb after scrolling.
  OverlaySlots slots;
  ASSERT_TRUE(FindOverlaySlots(memo, &slots));
  ASSERT_NE(*slots.vOverlay, nullptr);
  EXPECT_TRUE(IsWindowVisible(*slots.vOverlay));
  // Copied as a number, because the geometry behind the pointer changes with the scroll.
  const LONG thumbBefore = slots.vGeometry->thumb.top;
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages sent here; a null
  // window makes InWindow answer in them.
  const POINT centre = InWindow(nullptr, memo, 100, 60);
  for (int i = 0; i < 3; ++i) {
    // The distance is the high word as a signed value: -120 becomes 0xFF88, one notch towards the
    // user, which scrolls down.
    SendMessageW(memo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(centre.x, centre.y));
  }
  Pump();
  EXPECT_GT(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_GT(slots.vGeometry->thumb.top, thumbBefore) << "the overlay follows the scroll";
  // Right of the text there is only background: the skin, with no trace of text that moved through it.
  const Picture shot = window.Shot();
  shot.Save("edit_wheel");
  // Thirty-six heights from 4 to 109 are read at x 200, close enough together that a leftover line
  // of text would hardly slip between them.
  for (int y = 4; y < 110; y += 3) {
    const POINT p = InWindow(window.Get(), memo, 200, y);
    EXPECT_TRUE(Near(shot.At(p.x, p.y), kTint)) << "y " << y << " " << Hex(shot.At(p.x, p.y));
  }
}

TEST(ComboPainting, FrameTurnsToTheAccentOnHoverAndBack) {
  HWND combo = nullptr;
  SkinnedWindow window(320, 140, [&](HWND w) {
    combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN, 20, 40, 220, 150);
  });
  RECT r = ScreenRect(combo);
  // The height of 150 given at creation includes the dropped list, so the closed box's real height
  // is measured to find its middle.
  const int h = r.bottom - r.top;
  EXPECT_TRUE(Near(At(window, combo, 0, h / 2), Blend(kTint, kBlack, 80))) << Hex(At(window, combo, 0, h / 2));
  SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(210, h / 2));
  Pump();
  EXPECT_TRUE(Near(At(window, combo, 0, h / 2), Blend(kTint, kAccentPixel, 200))) << Hex(At(window, combo, 0, h / 2));
  window.Shot().Save("combo_hot");
  SendMessageW(combo, WM_MOUSELEAVE, 0, 0);
  Pump();
  EXPECT_TRUE(Near(At(window, combo, 0, h / 2), Blend(kTint, kBlack, 80))) << Hex(At(window, combo, 0, h / 2));
  // Typing goes to the edit field: while it has the focus the box shows the accent, hovered or not.
  HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  SetFocus(edit);
  Pump();
  EXPECT_TRUE(Near(At(window, combo, 0, h / 2), Blend(kTint, kAccentPixel, 200))) << Hex(At(window, combo, 0, h / 2));
  // The focus moves to the window itself, so neither the combo box nor its edit has it and the
  // frame must fall back to the normal colour.
  SetFocus(window.Get());
  Pump();
  EXPECT_TRUE(Near(At(window, combo, 0, h / 2), Blend(kTint, kBlack, 80))) << Hex(At(window, combo, 0, h / 2));
}

TEST(ComboPainting, TextChangesInTheEditLeaveNoOpaquePatches) {
  HWND combo = nullptr;
  SkinnedWindow window(360, 140, [&](HWND w) {
    combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN | CBS_AUTOHSCROLL, 20, 40, 300, 150);
  });
  HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
  SetFocus(edit);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"http://www.example.com/v/WWWWWWWWWWWW"));
  Pump();
  // From 0 to -1 selects the whole text, so the next call replaces it instead of inserting into
  // it.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"http://a"));
  Pump();
  const Picture shot = window.Shot();
  shot.Save("combo_replaced_text");
  RECT client = {};
  GetClientRect(edit, &client);
  // Where the long text was and the short one is not, the skin shows again.
  for (int x = client.right / 2; x < client.right - 4; x += 4) {
    const POINT p = InWindow(window.Get(), edit, x, client.bottom / 2);
    EXPECT_TRUE(Near(shot.At(p.x, p.y), kTint)) << "x " << x << " " << Hex(shot.At(p.x, p.y));
  }
}

TEST(ListPainting, RowsOverTheSkinWithTheHeaderDrawnAfterThem) {
  HWND list = nullptr;
  SkinnedWindow window(420, 260, [&](HWND w) { list = MakeList(w, 20, 40, 380, 200, {100, 80}); });
  AddRows(list, 3);
  Pump();
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  RECT headerRect = ScreenRect(header);
  // The header covers the top of the list, so its height is added to reach the first row.
  const int headerHeight = headerRect.bottom - headerRect.top;
  const Picture shot = window.Shot();
  shot.Save("list_rows");
  // Empty space right of the row texts and below the rows: the skin.
  const POINT rowSpace = InWindow(window.Get(), list, 300, headerHeight + 12);
  const POINT below = InWindow(window.Get(), list, 200, 180);
  EXPECT_TRUE(Near(shot.At(rowSpace.x, rowSpace.y), kTint)) << Hex(shot.At(rowSpace.x, rowSpace.y));
  EXPECT_TRUE(Near(shot.At(below.x, below.y), kTint)) << Hex(shot.At(below.x, below.y));
  // The header is a gradient of the accent over the skin, and its last item reaches the list's right edge
  // although the two columns end at 180 pixels.
  const Pixel first = shot.At(InWindow(window.Get(), header, 50, 2).x, InWindow(window.Get(), header, 50, 2).y);
  const POINT farRight = InWindow(window.Get(), header, headerRect.right - headerRect.left - 4, 2);
  // The header must differ from the bare skin, or the next check, which compares two of its points
  // with each other, would also pass with no header drawn.
  EXPECT_FALSE(Near(first, kTint, 2)) << Hex(first);
  EXPECT_TRUE(Near(shot.At(farRight.x, farRight.y), first, 3)) << Hex(shot.At(farRight.x, farRight.y));
  // The frame of a list that was never hot or focused: black at alpha 90.
  EXPECT_TRUE(Near(At(window, list, 200, 0), Blend(kTint, kBlack, 90)));
}

TEST(ListPainting, RowsAddedFromAnotherThreadAreDrawn) {
  HWND list = nullptr;
  SkinnedWindow window(420, 260, [&](HWND w) { list = MakeList(w, 20, 40, 380, 200, {100, 80}); });
  // The worker's messages need this thread, so a plain wait would block both for good. The loop
  // below returns to Pump for as long as messages wake it, and ends when the worker is done or
  // five seconds pass without either.
  HANDLE worker = CreateThread(nullptr, 0, AddFiveRows, list, 0, nullptr);
  while (MsgWaitForMultipleObjects(1, &worker, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump(1);
  CloseHandle(worker);
  Pump(100);
  const Picture shot = window.Shot();
  shot.Save("list_rows_from_worker");
  RECT item = {};
  // LVM_GETITEMRECT reads the wanted part from the left member before it fills in the rectangle.
  item.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
  // Some pixel of the fifth row's label is text, not skin.
  bool text = false;
  for (int x = item.left + 2; x < item.left + 40 && !text; ++x) {
    POINT p = {x, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    ScreenToClient(window.Get(), &p);
    // The wide tolerance of 40 ignores slight shades of the background, so only a clear stroke of
    // text counts.
    text = !Near(shot.At(p.x, p.y), kTint, 40);
  }
  EXPECT_TRUE(text);
}

// Items count from 1 and 0 means none. With dividers at 100 and 180, x 95 is still item 1, 96 and
// 103 fall in the zone around the first divider, 105 is item 2 and 176 lies in the zone of the
// second. The stretch past the last column, such as 300, belongs to no item although the header is
// painted there.
TEST(HeaderHit, DividerZonesBelongToNoItem) {
  HWND list = nullptr;
  SkinnedWindow window(420, 200, [&](HWND w) { list = MakeList(w, 20, 40, 380, 140, {100, 80}); });
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const struct {
    int x, item;
  } cases[] = {{2, 0}, {5, 1}, {50, 1}, {95, 1}, {96, 0}, {103, 0}, {105, 2}, {175, 2}, {176, 0}, {300, 0}};
  for (const auto& c : cases) EXPECT_EQ(HeaderHitItem(header, c.x), c.item) << "x " << c.x;
}

TEST(ScrollOverlay, AppearsOverTheRealBarOnceRowsOverflowAndFollowsScrolling) {
  HWND list = nullptr;
  SkinnedWindow window(420, 240, [&](HWND w) { list = MakeList(w, 20, 40, 380, 180, {100, 80}); });
  OverlaySlots slots;
  ASSERT_TRUE(FindOverlaySlots(list, &slots));
  EXPECT_FALSE(IsWindowVisible(*slots.vOverlay));
  AddRows(list, 40);
  Pump();
  ASSERT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);
  ASSERT_TRUE(IsWindowVisible(*slots.vOverlay));
  SCROLLBARINFO bar = {};
  bar.cbSize = sizeof bar;
  GetScrollBarInfo(list, OBJID_VSCROLL, &bar);
  const RECT overlay = ScreenRect(*slots.vOverlay);
  // The overlay has to match the real bar's rectangle exactly; a strip left uncovered would show
  // the system's drawing.
  EXPECT_TRUE(EqualRect(&overlay, &bar.rcScrollBar));
  window.Shot().Save("list_overlay_top");

  // A copy, since the slot's geometry is overwritten when the overlay is painted after scrolling.
  const ScrollGeometry before = *slots.vGeometry;
  // The geometry counts from the overlay's corner while the hit test takes screen points, so the
  // corner is added.
  const POINT thumb = {overlay.left + 5, overlay.top + (before.thumb.top + before.thumb.bottom) / 2};
  EXPECT_EQ(ScrollHitV(list, thumb), kScrollThumb);
  EXPECT_EQ(ScrollHitV(list, {overlay.left + 5, overlay.top + 5}), kScrollFirstArrow);
  EXPECT_EQ(ScrollHitV(list, {overlay.left + 5, overlay.bottom - 5}), kScrollSecondArrow);

  SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
  Pump();
  EXPECT_GT(slots.vGeometry->thumb.top, before.thumb.top);
  window.Shot().Save("list_overlay_scrolled");
  // The overlay's picture, not the system bar: the track shows the theme colour lightened, not grey.
  const Pixel track = At(window, *slots.vOverlay, 8, 40 + (slots.vGeometry->thumb.bottom > 60 ? 0 : 60));
  EXPECT_GT(Blue(track), 200) << Hex(track);

  // The overlays are siblings of the list, so the system does not hide them with it; the skin has
  // to do that.
  ShowWindow(list, SW_HIDE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(*slots.vOverlay));
  EXPECT_FALSE(IsWindowVisible(*slots.hOverlay));
  ShowWindow(list, SW_SHOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(*slots.vOverlay));
  // Showing the list again may bring back only the overlay whose bar exists: there are too many
  // rows, but the columns still fit.
  EXPECT_FALSE(IsWindowVisible(*slots.hOverlay));
}

TEST(ScrollOverlay, BarsThatComeAndGoBringAndTakeTheirOverlays) {
  HWND list = nullptr;
  SkinnedWindow window(420, 240, [&](HWND w) { list = MakeList(w, 20, 40, 380, 180, {100, 80}); });
  OverlaySlots slots;
  ASSERT_TRUE(FindOverlaySlots(list, &slots));
  AddRows(list, 40);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 500);  // a column too wide brings the horizontal bar
  Pump();
  ASSERT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);
  ASSERT_TRUE(IsWindowVisible(*slots.vOverlay));
  ASSERT_TRUE(IsWindowVisible(*slots.hOverlay));
  // The new horizontal overlay shows the skin's track, not the system bar.
  const RECT h = ScreenRect(*slots.hOverlay);
  // The columns now take 580 pixels in a list 380 wide that is not scrolled sideways, so the thumb
  // sits at the left and a point near the right end lies on the track.
  const Pixel track = At(window, *slots.hOverlay, (h.right - h.left) - 30, (h.bottom - h.top) / 2);
  EXPECT_GT(Blue(track), 200) << Hex(track);
  EXPECT_FALSE(Near(track, kTint)) << Hex(track);
  // Both causes are removed: no rows, and columns of 100 and 80 that fit again, so both overlays
  // must go.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 100);
  Pump();
  EXPECT_FALSE(IsWindowVisible(*slots.vOverlay));
  EXPECT_FALSE(IsWindowVisible(*slots.hOverlay));
}

TEST(ScrollOverlay, GeometryOfBothDirections) {
  // In a bar 17 wide and 200 long with arrows of 17, the second arrow starts at 200 - 17 = 183.
  // The thumb runs from 20 to 60, and its right side is 18, one past the bar's width.
  const ScrollGeometry v = VerticalScrollGeometry(17, 200, 17, 20, 60);
  EXPECT_EQ(v.firstArrow.bottom, 17);
  EXPECT_EQ(v.secondArrow.top, 183);
  EXPECT_EQ(v.thumb.top, 20);
  EXPECT_EQ(v.thumb.right, 18);
  // The same sums turned sideways: 300 - 17 = 283 for the second arrow, and a thumb bottom of 17 +
  // 1 = 18.
  const ScrollGeometry h = HorizontalScrollGeometry(300, 17, 17, 40, 90);
  EXPECT_EQ(h.firstArrow.right, 17);
  EXPECT_EQ(h.secondArrow.left, 283);
  EXPECT_EQ(h.thumb.left, 40);
  EXPECT_EQ(h.thumb.bottom, 18);
  // The arrow's end at 17 still counts as the arrow, so the boundary belongs to it and not to the
  // track.
  EXPECT_EQ(HitScrollPart(v, {5, 17}), kScrollFirstArrow);
  EXPECT_EQ(HitScrollPart(v, {5, 40}), kScrollThumb);
  // Between the thumb's end at 60 and the second arrow at 183 lies bare track, which is reported
  // as no part.
  EXPECT_EQ(HitScrollPart(v, {5, 100}), kScrollNone);
  EXPECT_EQ(HitScrollPart(ScrollGeometry(), {0, 0}), kScrollNone) << "never painted: nothing to hit";
}

TEST(TransparentLabel, NewTextLeavesNoTraceOfTheOld) {
  HWND label = nullptr;
  SkinnedWindow window(420, 120, [&](HWND w) {
    label = MakeChild(w, WS_EX_TRANSPARENT, L"Static", L"", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 20, 50, 380, 24);
  });
  SetWindowTextW(label, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  Pump();
  SetWindowTextW(label, L"ok");
  Pump();
  const Picture shot = window.Shot();
  shot.Save("label_replaced_text");
  for (int x = 60; x < 370; x += 2) {
    for (int y = 3; y < 21; y += 3) {
      const POINT p = InWindow(window.Get(), label, x, y);
      // An assertion stops at the first bad point; the grid has 930 of them, and a failed erase
      // would otherwise report nearly as many errors.
      ASSERT_TRUE(Near(shot.At(p.x, p.y), kTint)) << x << "," << y << " " << Hex(shot.At(p.x, p.y));
    }
  }
}

TEST(ButtonPainting, PressedLookStaysWhileHeldAndDoubleClicksAreSwallowed) {
  HWND push = nullptr;
  int clicks = 0;
  SkinnedWindow window(320, 120, [&](HWND w) { push = MakeChild(w, 0, L"BUTTON", L"OK", BS_PUSHBUTTON, 20, 40, 100, 28, 7); });
  SendMessageW(push, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  // The reply to BM_SETSTATE says nothing about the state, so the pushed bit read next is what
  // shows that the message had no effect while the mouse button is down.
  EXPECT_EQ(SendMessageW(push, BM_SETSTATE, FALSE, 0), 0);
  EXPECT_TRUE(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED) << "the release of the state was swallowed";
  SendMessageW(push, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Sent once the button is up again, so a pushed bit afterwards could come only from the double
  // click.
  EXPECT_EQ(SendMessageW(push, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)), 0);
  EXPECT_FALSE(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED) << "a double click does not press the button";
  (void)clicks;
}

TEST(ButtonPainting, HoverFadesInAndLeavingRepaintsTheFocusGlow) {
  HWND push = nullptr;
  SkinnedWindow window(320, 120, [&](HWND w) { push = MakeChild(w, 0, L"BUTTON", L"OK", BS_PUSHBUTTON, 20, 40, 100, 28); });
  const Pixel normal = At(window, push, 50, 6);
  SendMessageW(push, WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
  // The fade begins inside the mouse message itself, before any message is pumped.
  EXPECT_EQ(RunningFadeCount(), 1);
  // Ten frames of 20 ms take 200 ms; waiting twice as long leaves room for late timer messages.
  Pump(400);
  EXPECT_EQ(RunningFadeCount(), 0) << "ten frames of 20 ms";
  const Pixel hot = At(window, push, 50, 6);
  EXPECT_FALSE(Near(hot, normal, 3)) << Hex(hot) << " " << Hex(normal);
  window.Shot().Save("button_hot");
  // The focus is set while the button is still hot, so leaving has to repaint it in the focused
  // look and not in the plain one.
  SetFocus(push);
  SendMessageW(push, WM_MOUSELEAVE, 0, 0);
  Pump();
  const Pixel edge = At(window, push, 50, 1);
  window.Shot().Save("button_focused");
  // The glow: three outlines of the fixed colour at alpha 120 inside the edge.
  EXPECT_GT(Green(edge), Green(Blend(kTint, kBlack, 80))) << Hex(edge);
}

TEST(CheckBoxPainting, AClickTogglesTheBoxAndShowsTheNewState) {
  HWND check = nullptr;
  SkinnedWindow window(320, 120, [&](HWND w) {
    check = MakeChild(w, 0, L"BUTTON", L"auto export", BS_AUTOCHECKBOX, 20, 40, 160, 24);
  });
  // Taken before the click, because the check compares the box with itself and so does not depend
  // on how the tick looks.
  const Picture before = window.Shot();
  SendMessageW(check, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 10));
  SendMessageW(check, WM_LBUTTONUP, 0, MAKELPARAM(8, 10));
  Pump();
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  const Picture after = window.Shot();
  after.Save("check_box_checked");
  int changed = 0;
  for (int y = 4; y < 20; ++y) {
    for (int x = 2; x < 20; ++x) {
      const POINT p = InWindow(window.Get(), check, x, y);
      // The area is 18 by 16, or 288 pixels, and more than ten of them must change clearly; small
      // differences in shade are not counted.
      if (!Near(before.At(p.x, p.y), after.At(p.x, p.y), 10)) ++changed;
    }
  }
  EXPECT_GT(changed, 10) << "the tick is drawn";
}

TEST(ProgressPainting, HidingTheBarStopsItsGlowTimer) {
  HWND progress = nullptr;
  SkinnedWindow window(320, 120, [&](HWND w) { progress = MakeChild(w, 0, PROGRESS_CLASSW, L"", 0, 20, 40, 200, 18); });
  SetProgressGlow(progress, true);
  ShowWindow(progress, SW_HIDE);
  ShowWindow(progress, SW_SHOW);
  // The glow was asked for once and runs again after the bar was hidden and shown, so hiding stops
  // the timer without forgetting the request.
  EXPECT_TRUE(ProgressGlowRunning(progress));
  ShowWindow(progress, SW_HIDE);
  EXPECT_FALSE(ProgressGlowRunning(progress));
}

TEST(ThemeSwitch, EveryControlShowsTheNewColour) {
  HWND edit = nullptr, list = nullptr, label = nullptr, combo = nullptr;
  SkinnedWindow window(420, 260, [&](HWND w) {
    edit = MakeChild(w, WS_EX_CLIENTEDGE, L"Edit", L"x", 0, 20, 40, 150, 22);
    combo = MakeChild(w, 0, L"ComboBox", L"", CBS_DROPDOWN, 200, 40, 200, 150);
    list = MakeList(w, 20, 80, 380, 120, {100});
    label = MakeChild(w, WS_EX_TRANSPARENT, L"Static", L"ready", SS_LEFT, 20, 215, 300, 22);
  });
  AddRows(list, 2, 1);
  ApplyTheme(std::string(), std::string(), static_cast<int>(kSkyBlue), std::nullopt, 4);
  // The wait gives every control time to repaint before a single picture is taken for all the
  // probes.
  Pump(200);
  const Pixel sky = FromColorref(kSkyBlue);
  const Picture shot = window.Shot();
  shot.Save("theme_sky_blue");
  // The points avoid text and frames: in the list, x 300 is past its one column of 100 and y 90 is
  // below its two rows.
  const struct {
    const char* name;
    HWND control;
    int x, y;
  } probes[] = {{"edit", edit, 120, 10}, {"list", list, 300, 90}, {"label", label, 200, 10}, {"window", window.Get(), 10, 240}};
  for (const auto& p : probes) {
    // The window's own point is already in the picture's coordinates; points in controls have to
    // be converted first.
    const POINT at = p.control == window.Get() ? POINT{p.x, p.y} : InWindow(window.Get(), p.control, p.x, p.y);
    EXPECT_TRUE(Near(shot.At(at.x, at.y), sky)) << p.name << " " << Hex(shot.At(at.x, at.y));
  }
  RECT r = ScreenRect(combo);
  EXPECT_TRUE(Near(At(window, combo, 0, (r.bottom - r.top) / 2), Blend(sky, kBlack, 80)));
}

TEST(TreePainting, PicturesBesideTheItemsAndTheFullRowOption) {
  HWND plain = nullptr, fullRow = nullptr;
  SkinnedWindow window(420, 160, [&](HWND w) {
    const DWORD style = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    plain = MakeChild(w, 0, WC_TREEVIEWW, L"", style, 20, 40, 180, 100);
    fullRow = MakeChild(w, 0, WC_TREEVIEWW, L"", style, 220, 40, 180, 100);
  });
  HIMAGELIST images = SolidImageList(RGB(220, 0, 0));
  // The option is a property on the tree itself and may be set after skinning; the repaint
  // requested at the end of the loop makes it show.
  SetIntProp(fullRow, kPropTreeOption, 1);
  RECT rows[2] = {};
  HWND trees[2] = {plain, fullRow};
  for (int i = 0; i < 2; ++i) {
    TreeView_SetImageList(trees[i], images, TVSIL_NORMAL);
    TVINSERTSTRUCTW insert = {};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<wchar_t*>(L"MV");
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageW(trees[i], TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    // Selecting the item gives it the mark whose width the last two checks compare.
    SendMessageW(trees[i], TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    std::memcpy(&rows[i], &item, sizeof item);  // TVM_GETITEMRECT takes the item in the rectangle
    // FALSE asks for the rectangle of the whole row, of which only the top and bottom are used, to
    // find its middle.
    SendMessageW(trees[i], TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rows[i]));
    InvalidateRect(trees[i], nullptr, TRUE);
  }
  Pump();
  const Picture shot = window.Shot();
  shot.Save("tree_pictures_and_full_row");
  for (int i = 0; i < 2; ++i) {
    const int middle = (rows[i].top + rows[i].bottom) / 2;
    int redPixels = 0;
    for (int x = 0; x < 60; ++x) {
      const POINT p = InWindow(window.Get(), trees[i], x, middle);
      // The pictures are solid red at 220, so these limits accept them and reject the skin and the
      // text.
      if (Red(shot.At(p.x, p.y)) > 180 && Green(shot.At(p.x, p.y)) < 60) ++redPixels;
    }
    // Sixteen is the width of one picture: fewer means it was partly covered, more that it was
    // drawn twice or stretched.
    EXPECT_EQ(redPixels, 16) << "tree " << i << ": the item's picture";
  }
  // At x 170 of 180 the point is far past the short label, so a mark there can come only from the
  // full-row option.
  const POINT plainEnd = InWindow(window.Get(), plain, 170, (rows[0].top + rows[0].bottom) / 2);
  const POINT fullEnd = InWindow(window.Get(), fullRow, 170, (rows[1].top + rows[1].bottom) / 2);
  EXPECT_TRUE(Near(shot.At(plainEnd.x, plainEnd.y), kTint, 4)) << "the mark ends with the label";
  EXPECT_FALSE(Near(shot.At(fullEnd.x, fullEnd.y), kTint, 10)) << "the option spans the whole row";
  // A tree view does not free its normal image list, so whoever made the list has to destroy it.
  ImageList_Destroy(images);
}

TEST(AddressPainting, BetweenTheFieldsOnlyTheEnginesDotsShowOverTheSkin) {
  HWND address = nullptr;
  SkinnedWindow window(300, 120, [&](HWND w) {
    address = MakeChild(w, WS_EX_CLIENTEDGE, WC_IPADDRESSW, L"", 0, 40, 40, 200, 24);
    SendMessageW(address, IPM_SETADDRESS, 0, MAKEIPADDRESS(127, 0, 0, 1));
  });
  Pump(200);
  const Picture shot = window.Shot();
  shot.Save("address_control");
  RECT client = {};
  GetClientRect(address, &client);
  std::vector<RECT> fields;
  for (HWND field = GetWindow(address, GW_CHILD); field != nullptr; field = GetWindow(field, GW_HWNDNEXT)) {
    RECT r = {};
    GetWindowRect(field, &r);
    // The field rectangles come in screen coordinates and are moved into the control's client
    // area, where the loop below counts.
    MapWindowPoints(nullptr, address, reinterpret_cast<POINT*>(&r), 2);
    fields.push_back(r);
  }
  ASSERT_EQ(fields.size(), 4u);
  // Client pixels outside the fields, in the control's window coordinates (the client edge is 2 pixels).
  int marks = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const POINT inClient = {x, y};
      bool inField = false;
      // A point inside any field is skipped, because the fields hold the digits and would add
      // marks of their own.
      for (const RECT& f : fields) inField = inField || PtInRect(&f, inClient);
      if (inField) continue;
      // InWindow counts from the outer corner, so the client edge of 2 is added to both
      // coordinates.
      const POINT p = InWindow(window.Get(), address, x + 2, y + 2);
      if (!Near(shot.At(p.x, p.y), kTint, 6)) ++marks;
    }
  }
  // Four fields give four marks of one pixel each, so there is a dot after the last field too.
  EXPECT_EQ(marks, 4) << "one dot after each field, nothing of the control's own edge or dot glyphs";
}
