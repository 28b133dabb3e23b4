// StatusLine's texts and ResultList's new rows as a run hands them to the window on its own thread: taken at
// once (what the window holds is always the run's latest state), drawn at a pace, never while held.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/paced_view.h"
#include "skin_test_support.h"

namespace {

VideoRow Row(const std::string& title) {
  VideoRow row;
  row.title = title;
  row.quality = "HD";
  row.size = "1.0MB";
  row.url = "http://v.example/" + title + ".mp4";
  return row;
}

// Counts the status line's paints: a drawing of the line is one WM_PAINT.
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR count) {
  if (message == WM_PAINT) ++*reinterpret_cast<int*>(count);
  return DefSubclassProc(window, message, wParam, lParam);
}

class PacedViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    // Shown, so that what the controls ask to draw can be seen in their update regions and paints.
    top_ = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    status_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 20, top_, nullptr, nullptr,
                              nullptr);
    // Room for about five rows: enough for rows that go in below the visible ones.
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 20, 400, 120, top_,
                            nullptr, nullptr, nullptr);
    for (int column = 0; column < 4; ++column) {
      LVCOLUMNW c = {};
      c.mask = LVCF_WIDTH;
      c.cx = 90;
      SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
    }
    ASSERT_TRUE(top_ && status_ && list_);
    SetWindowSubclass(status_, CountPaints, 1, reinterpret_cast<DWORD_PTR>(&statusPaints_));
    RedrawWindow(top_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    statusPaints_ = 0;
  }
  void TearDown() override {
    RemoveWindowSubclass(status_, CountPaints, 1);
    DestroyWindow(top_);
  }

  std::wstring Text() const {
    wchar_t text[64] = {};
    GetWindowTextW(status_, text, 64);
    return text;
  }
  int Rows() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

  // Serves the thread's messages (timers among them) until `done` or five seconds.
  template <typename Done>
  bool ServeUntil(Done done) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < 5000) PumpFor(5);
    return done();
  }

  HWND top_ = nullptr, status_ = nullptr, list_ = nullptr;
  int statusPaints_ = 0;
};

TEST_F(PacedViewTest, ChangesAreTakenAtOnceAndDrawnAtTheNextShowing) {
  PacedView view(100);
  view.Attach(status_, list_);
  view.ShowStatus(L"start");  // the first change after a quiet spell: drawn at once
  EXPECT_EQ(statusPaints_, 1);
  view.AppendRows({Row("0")});
  view.ShowStatus(L"a");
  view.AppendRows({Row("1"), Row("2")});
  view.ShowStatus(L"b");
  EXPECT_EQ(Text(), L"b");
  EXPECT_EQ(Rows(), 3);
  // The latest text is drawn with the next showing, and the list's new rows with it.
  EXPECT_TRUE(ServeUntil([&] { return statusPaints_ >= 2; }));
  EXPECT_TRUE(ServeUntil([&] { return !GetUpdateRect(list_, nullptr, FALSE); }));
}

TEST_F(PacedViewTest, NothingIsDrawnWhileHeldAndAllOnRelease) {
  PacedView view(20);
  view.Attach(status_, list_);
  view.Hold(true);
  view.ShowStatus(L"held");
  view.AppendRows({Row("0")});
  EXPECT_EQ(Text(), L"held");
  EXPECT_EQ(Rows(), 1);
  PumpFor(200);
  EXPECT_EQ(statusPaints_, 0);
  view.Hold(false);
  EXPECT_EQ(statusPaints_, 1);
}

TEST_F(PacedViewTest, RowsBelowTheVisibleOnesLeaveNothingOfTheListToDraw) {
  // An interval no test waits out: what is drawn, is drawn because it was asked for.
  PacedView view(600000);
  view.Attach(status_, list_);
  std::vector<VideoRow> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(Row(std::to_string(i)));
  view.AppendRows(rows);  // an empty list's first rows: drawn at once
  ASSERT_EQ(Rows(), 12);
  RedrawWindow(top_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  ASSERT_FALSE(GetUpdateRect(list_, nullptr, FALSE));
  view.AppendRows({Row("12")});
  view.ShowStatus(L"next");
  view.ShowStatus(L"last");
  EXPECT_EQ(statusPaints_, 0);
  EXPECT_EQ(Text(), L"last");
  view.ShowNow();
  EXPECT_EQ(statusPaints_, 1);
  EXPECT_FALSE(GetUpdateRect(list_, nullptr, FALSE));
  wchar_t title[16] = {};
  LVITEMW item = {};
  item.pszText = title;
  item.cchTextMax = 16;
  SendMessageW(list_, LVM_GETITEMTEXTW, 12, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(title, L"12");
  // The list was released marked hidden, so that it would not draw the system's scroll bar: it is visible
  // again and its bar reaches the new row.
  EXPECT_TRUE(IsWindowVisible(list_));
  SCROLLINFO bar = {};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(list_, SB_VERT, &bar));
  EXPECT_EQ(bar.nMax - bar.nMin + 1, 13);
}

TEST_F(PacedViewTest, DrawingOwedWhenRowsArriveIsDoneBeforeTheListIsHeld) {
  PacedView view(600000);
  view.Attach(status_, list_);
  std::vector<VideoRow> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(Row(std::to_string(i)));
  view.AppendRows(rows);
  RedrawWindow(top_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The list still owes a drawing (a scroll, or the last showing's rows) when the run's next rows come: it is
  // drawn now, and the showing after has only the scroll bar left to draw. Held with the drawing owed, the
  // list would lose it, and the showing would have to draw it all.
  InvalidateRect(list_, nullptr, TRUE);
  view.AppendRows({Row("12")});
  EXPECT_FALSE(GetUpdateRect(list_, nullptr, FALSE));
  view.ShowNow();
  EXPECT_FALSE(GetUpdateRect(list_, nullptr, FALSE));
  EXPECT_EQ(Rows(), 13);
}

TEST_F(PacedViewTest, AShowingWithinAStepLeavesTheListToItsOwnPaintAndAShowingOnItsOwnPaintsIt) {
  PacedView view(600000);
  view.Attach(status_, list_);
  // An empty list's first rows are shown within the run's step that brings them: the step is answered first,
  // the list paints itself after.
  view.AppendRows({Row("0")});
  EXPECT_TRUE(GetUpdateRect(list_, nullptr, FALSE));
  ASSERT_TRUE(ServeUntil([&] { return !GetUpdateRect(list_, nullptr, FALSE); }));
  // Rows in view shown on their own (the pace's timer, or before a row is removed) are painted there and then.
  view.AppendRows({Row("1")});
  view.ShowNow();
  EXPECT_FALSE(GetUpdateRect(list_, nullptr, FALSE));
}

TEST_F(PacedViewTest, RowsAddedInViewLeaveOnlyThemselvesToDraw) {
  // No pace: every change is shown at once, within the step that brings it.
  PacedView view(0);
  view.Attach(status_, list_);
  view.AppendRows({Row("0"), Row("1")});
  RedrawWindow(top_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  ASSERT_FALSE(GetUpdateRect(list_, nullptr, FALSE));
  view.AppendRows({Row("2"), Row("3")});
  // The rows drawn before are on the screen as they were: only the new ones, from the top of the first down,
  // are left to the list's paint.
  RECT invalid = {}, client = {}, first = {};
  ASSERT_TRUE(GetUpdateRect(list_, &invalid, FALSE));
  GetClientRect(list_, &client);
  first.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list_, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&first)));
  EXPECT_EQ(invalid.top, first.top);
  EXPECT_EQ(invalid.bottom, client.bottom);
}

}  // namespace
