#pragma once
// StatusLine's text and ResultList's new rows as a run hands them over: taken at once, drawn at most every
// kIntervalMs. A run sets the status text twice and adds rows once for every video, and under Wine drawing the
// translucent status line, or letting the list take new rows (it recomputes and draws its scroll bar), costs
// more than the video's own work. So the text is stored without drawing, and the rows go into the list with its
// redraw held; both are drawn together with the next showing: the first after a quiet spell at once, and the
// first rows of an empty list at once too. Whatever reads the window meanwhile reads what it holds. A showing
// draws no more of the list than changed: the new rows, or only the skin's scroll bars when they are out of view.
#include <windows.h>

#include <string>
#include <vector>

#include "resolve/video_row.h"

class PacedView {
 public:
  static constexpr DWORD kIntervalMs = 150;

  explicit PacedView(DWORD intervalMs = kIntervalMs) : intervalMs_(intervalMs) {}

  void Attach(HWND statusLine, HWND resultList);

  void ShowStatus(const std::wstring& text);
  void AppendRows(const std::vector<VideoRow>& rows);
  // While held, nothing is drawn, whatever the time; releasing draws what changed as one change.
  void Hold(bool hold);
  // Draws what changed, now.
  void ShowNow() { Show(true); }

 private:
  static void CALLBACK ShowLater(HWND list, UINT, UINT_PTR self, DWORD);
  bool OnWindowThread() const;
  void Request();
  void InsertRows(const std::vector<VideoRow>& rows);
  // `paintList`: a list to be drawn whole is painted at once, not left to its next paint.
  void Show(bool paintList);
  void DrawHeldRows(bool paintList);
  // Top of the first row added since the list was held, in client coordinates.
  LONG NewRowsTop() const;
  // Only the rows from `newRowsTop` down, and the header when the bars narrowed or widened it.
  void DrawNewRows(LONG newRowsTop, bool barsChanged, UINT paintNow);

  const DWORD intervalMs_;
  HWND statusLine_ = nullptr;
  HWND resultList_ = nullptr;
  bool textChanged_ = false;
  bool listHeld_ = false;
  bool rowsSeen_ = false;  // some of the held rows are in view
  LRESULT topWhenHeld_ = 0;
  LRESULT firstNewRow_ = 0;
  bool firstRows_ = false;
  int holds_ = 0;
  bool timerSet_ = false;
  DWORD lastShown_ = 0;
};
