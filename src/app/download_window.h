#pragma once
// DownloadWindow: the downloads as lines (name, progress bar, size, speed, state), their total, and the buttons
// to stop all, go on, open the folder and clear finished lines. A skinned top-level window owned by MainWindow,
// made at the first download and hidden (not destroyed) by its close button. The lines are an owner-data list
// view over DownloadRuns, refreshed by a timer while anything downloads.
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <functional>
#include <string>

#include "app/download_runs.h"

class DownloadWindow {
 public:
  // Called after every refresh, for the main window's status line.
  using Refreshed = std::function<void()>;

  // Makes the window (hidden) once; `runs` must outlive it.
  bool Create(HWND owner, DownloadRuns& runs, Refreshed refreshed);
  HWND handle() const { return window_; }
  // Shows the window and refreshes at once and then by the timer; `folder` is what "open the folder" opens.
  void Show(const std::wstring& folder);
  // Something changed in the runs: refresh now and keep the timer going.
  void Wake();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnButton(int id);
  LRESULT OnNotify(NMHDR& header);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
  void FillCell(NMLVDISPINFOW& cell);
  void Refresh();

  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HWND total_ = nullptr;
  DownloadRuns* runs_ = nullptr;
  Refreshed refreshed_;
  std::wstring folder_;
  std::wstring totalShown_;
  bool timerOn_ = false;
};
