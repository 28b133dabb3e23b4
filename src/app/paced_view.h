#pragma once
// What StatusLine and ResultList show of the run's latest state. A run sets the status text twice and adds rows
// once for every video, far more often than anyone can read, and every showing costs drawing: the translucent
// status line is drawn over the skin, and a list given a new item count (LVM_SETITEMCOUNT) sets its scroll range
// again, which has the system draw its scroll bars (SetScrollInfo with redraw), under the skin's. So a change is
// taken at once and shown with a later showing, by a timer: the status text and rows that land in view at most
// every kIntervalMs; rows that land below the rows in view, which change nothing on the screen but the scroll
// bar's thumb, at most every kOutOfViewIntervalMs. The first change after a quiet spell and the first rows of an
// empty list show at once. Nothing is held: whatever the list invalidates itself (a click, a key, a scroll) it
// draws at once, as any list view does. Every member is called on the window's thread.
#include <windows.h>

#include <cstddef>
#include <string>

class PacedView {
 public:
  static constexpr DWORD kIntervalMs = 100;
  static constexpr DWORD kOutOfViewIntervalMs = 500;

  explicit PacedView(DWORD intervalMs = kIntervalMs, DWORD outOfViewIntervalMs = kOutOfViewIntervalMs)
      : intervalMs_(intervalMs), outOfViewIntervalMs_(outOfViewIntervalMs) {}
  ~PacedView();
  PacedView(const PacedView&) = delete;
  PacedView& operator=(const PacedView&) = delete;

  // `resultList` is an owner-data list view (LVS_OWNERDATA): it shows as many rows as it is told.
  void Attach(HWND statusLine, HWND resultList);

  void ShowStatus(const std::wstring& text);
  // The program's rows now number `count`, the new ones after those the list shows.
  void RowsAdded(size_t count);
  // Rows were taken out: the list shows the `count` rows left at once, with `selected` (-1 none) the selected row.
  void RowsRemoved(size_t count, int selected);
  // Shows everything that changed, now.
  void ShowNow();

 private:
  static void CALLBACK ShowLater(HWND list, UINT, UINT_PTR self, DWORD);
  // Milliseconds until the text, and the rows, are due on the screen (0: now); INFINITE when nothing waits.
  DWORD TextDueIn(DWORD now) const;
  DWORD RowsDueIn(DWORD now) const;
  bool NewRowsInView() const;
  // Shows what is due and sets the timer for what is not yet.
  void ShowDue();
  void StopTimer();
  void ShowText();
  void ShowRows(DWORD flags);

  const DWORD intervalMs_;
  const DWORD outOfViewIntervalMs_;
  HWND statusLine_ = nullptr;
  HWND resultList_ = nullptr;
  size_t rowsKnown_ = 0;  // rows the program has
  size_t rowsShown_ = 0;  // the list's item count
  bool textChanged_ = false;
  bool timerSet_ = false;
  DWORD timerDue_ = 0;
  DWORD textShownAt_ = 0;
  DWORD rowsShownAt_ = 0;
};
