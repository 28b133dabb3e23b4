#pragma once
// What StatusLine and ResultList show of the run's latest state. A run sets the status text twice and adds rows
// once for every video, far more often than anyone can read, and under Wine drawing the translucent status line,
// or letting the list take a new item count (it recomputes and draws its scroll bars), costs more than the
// video's own work. So a change is taken at once and shown with the next showing: at most every kIntervalMs, by
// a timer that sets the list's item count and draws the status line. The first change after a quiet spell and
// the first rows of an empty list show at once. Nothing is held: whatever the list invalidates itself (a click,
// a key, a scroll) it draws at once, as any list view does. Every member is called on the window's thread.
#include <windows.h>

#include <cstddef>
#include <string>

class PacedView {
 public:
  static constexpr DWORD kIntervalMs = 100;

  explicit PacedView(DWORD intervalMs = kIntervalMs) : intervalMs_(intervalMs) {}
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
  // Shows what changed, now.
  void ShowNow();

 private:
  static void CALLBACK ShowLater(HWND list, UINT, UINT_PTR self, DWORD);
  void Request();
  void StopTimer();
  void SetListCount(size_t count, DWORD flags);

  const DWORD intervalMs_;
  HWND statusLine_ = nullptr;
  HWND resultList_ = nullptr;
  size_t rowsKnown_ = 0;  // rows the program has
  size_t rowsShown_ = 0;  // the list's item count
  bool textChanged_ = false;
  bool timerSet_ = false;
  DWORD lastShown_ = 0;
};
