// StatusLine's texts and ResultList's item count as a run hands them to the window on its own thread: taken at
// once (what the window holds is always the run's latest state), shown at a pace, and nothing the list itself
// asks to draw meanwhile is held back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/paced_view.h"
#include "skin_test_support.h"

namespace {

// Counts a control's paints: a drawing of it is one WM_PAINT.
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
    list_ = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL,
                            0, 20, 400, 120, top_, nullptr, nullptr, nullptr);
    for (int column = 0; column < 4; ++column) {
      LVCOLUMNW c = {};
      c.mask = LVCF_WIDTH;
      c.cx = 90;
      SendMessageW(list_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
    }
    ASSERT_TRUE(top_ && status_ && list_);
    SetWindowSubclass(status_, CountPaints, 1, reinterpret_cast<DWORD_PTR>(&statusPaints_));
    SetWindowSubclass(list_, CountPaints, 1, reinterpret_cast<DWORD_PTR>(&listPaints_));
    RedrawWindow(top_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    statusPaints_ = 0;
    listPaints_ = 0;
  }
  void TearDown() override {
    RemoveWindowSubclass(status_, CountPaints, 1);
    RemoveWindowSubclass(list_, CountPaints, 1);
    DestroyWindow(top_);
  }

  std::wstring Text() const {
    wchar_t text[64] = {};
    GetWindowTextW(status_, text, 64);
    return text;
  }
  int Rows() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
  int Selected() const {
    return static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  void Select(int row) const {
    LVITEMW item = {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }

  // Serves the thread's messages (timers among them) until `done` or five seconds.
  template <typename Done>
  bool ServeUntil(Done done) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < 5000) PumpFor(5);
    return done();
  }

  HWND top_ = nullptr, status_ = nullptr, list_ = nullptr;
  int statusPaints_ = 0;
  int listPaints_ = 0;
};

TEST_F(PacedViewTest, ChangesAreTakenAtOnceAndShownAtTheNextShowing) {
  PacedView view(100);
  view.Attach(status_, list_);
  view.ShowStatus(L"start");  // the first change after a quiet spell: drawn at once
  EXPECT_EQ(statusPaints_, 1);
  view.RowsAdded(1);  // an empty list's first rows: shown at once
  EXPECT_EQ(Rows(), 1);
  view.ShowStatus(L"a");
  view.RowsAdded(3);
  view.ShowStatus(L"b");
  EXPECT_EQ(Text(), L"b");
  EXPECT_EQ(statusPaints_, 1);
  EXPECT_EQ(Rows(), 1);
  // The latest text and the rows in view come with the next showings, by the timer.
  EXPECT_TRUE(ServeUntil([&] { return statusPaints_ >= 2 && Rows() == 3; }));
  EXPECT_EQ(statusPaints_, 2);
}

TEST_F(PacedViewTest, RowsBelowTheRowsInViewWaitLongerThanTheText) {
  PacedView view(20, 400);
  view.Attach(status_, list_);
  view.RowsAdded(30);  // more than a page: the next rows land below the ones in view
  ASSERT_EQ(Rows(), 30);
  view.RowsAdded(38);
  view.ShowStatus(L"video 38");
  // The text is shown at its pace while the rows below the view still wait for theirs.
  EXPECT_TRUE(ServeUntil([&] { return statusPaints_ >= 1; }));
  EXPECT_EQ(Rows(), 30);
  EXPECT_TRUE(ServeUntil([&] { return Rows() == 38; }));
  // Scrolled to the end, new rows land in view: they keep the text's pace again.
  SendMessageW(list_, LVM_ENSUREVISIBLE, 37, FALSE);
  view.RowsAdded(40);
  view.ShowStatus(L"video 40");
  EXPECT_TRUE(ServeUntil([&] { return Rows() == 40 && statusPaints_ >= 2; }));
}

TEST_F(PacedViewTest, RowsTakenOutAreShownAtOnceWithTheSelectionOnTheSameRow) {
  // An interval no test waits out: what is shown, is shown because it was asked for.
  PacedView view(600000);
  view.Attach(status_, list_);
  view.RowsAdded(6);
  view.RowsAdded(8);  // waits for the next showing
  ASSERT_EQ(Rows(), 6);
  Select(4);
  const struct {
    size_t rowsLeft;
    int selected;
  } cases[] = {{7, 3}, {6, -1}, {5, 0}, {0, -1}};
  for (const auto& c : cases) {
    view.RowsRemoved(c.rowsLeft, c.selected);
    EXPECT_EQ(Rows(), static_cast<int>(c.rowsLeft));
    EXPECT_EQ(Selected(), c.selected) << "rows left " << c.rowsLeft;
  }
}

TEST_F(PacedViewTest, WhatTheListAsksToDrawWhileRowsKeepComingIsDrawnAtOnce) {
  PacedView view(30);
  view.Attach(status_, list_);
  view.RowsAdded(3);
  ASSERT_TRUE(ServeUntil([&] { return !GetUpdateRect(list_, nullptr, FALSE); }));
  // A run in full flow: rows and texts every few milliseconds, the window's messages served in between. A row
  // the user selects meanwhile is drawn by the list's own paint, and nothing takes that drawing away.
  size_t rows = 3;
  bool drawn = false;
  for (int step = 0; step < 100 && !drawn; ++step) {
    view.RowsAdded(++rows);
    view.ShowStatus(L"video " + std::to_wstring(rows));
    if (step == 10) {
      listPaints_ = 0;
      Select(1);
      ASSERT_TRUE(GetUpdateRect(list_, nullptr, FALSE)) << "the list asks to draw the selection";
    }
    PumpFor(5);
    drawn = step >= 10 && listPaints_ > 0 && !GetUpdateRect(list_, nullptr, FALSE);
  }
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(IsWindowVisible(list_));
  EXPECT_EQ(Selected(), 1);
}

}  // namespace
