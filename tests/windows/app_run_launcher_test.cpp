// A run as the window starts it: what a step throws on the window's thread comes back to the run's thread, and
// only a run that ends by itself is heard of.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_launcher.h"
#include "resolve/result_window.h"

namespace {

// A window whose status line throws; nothing else of it is used.
class ThrowingWindow : public ResultWindow {
 public:
  // ShowStatusOnce catches exactly this type, so the exception must keep its type on the way
  // between the threads.
  void ShowStatus(const std::string&) override { throw std::runtime_error("status line"); }
  std::string UrlBoxText() override { return {}; }
  void SetUrlBoxText(const std::string&) override {}
  int UrlBoxItemCount() override { return 0; }
  std::string UrlBoxItem(int) override { return {}; }
  void AddUrlBoxItem(const std::string&) override {}
  void DeleteUrlBoxItem(int) override {}
  int RowCount() override { return 0; }
  void AppendRows(const std::vector<VideoRow>&) override {}
  std::string Cell(int, int) override { return {}; }
  int SelectedRow() override { return -1; }
  void DeleteRow(int) override {}
  void DeleteAllRows() override {}
  bool AutoExportChecked() override { return false; }
  void SetAutoExportChecked(bool) override {}
  void PumpMessages() override {}
  void Beep() override {}
  void Sleep(int) override {}
  std::string ClipboardText() override { return {}; }
  bool SetClipboardText(const std::string&) override { return false; }
  NewFileResult WriteNewFile(const std::string&, const std::string&) override { return {NewFileStatus::kFailed}; }
  bool ReadWholeFile(const std::string&, std::string&) override { return false; }
  bool FileExists(const std::string&) override { return false; }
  void DeleteFileAt(const std::string&) override {}
  std::string RunDirectory() override { return {}; }
  LocalTime Now() override { return {2020, 1, 1, 0, 0, 0}; }
  void ShowInfoBox(const std::string&, const std::string&) override {}
  void EndProgram() override {}
};

// Set before the run starts, so the run's thread only reads it.
DWORD windowThread = 0;
// Atomic because the run's thread writes it and the test's thread reads it.
std::atomic<bool> caughtOnRunThread{false};
HANDLE release = nullptr;

// Catches the exception itself and returns true, so the run still counts as finished. The flag
// stays false if nothing is thrown, or if the catch happens on the window's own thread.
bool ShowStatusOnce(ResultWindow& window, PageFetcher&, RunState&, const RunSettings&) {
  try {
    window.ShowStatus("text");
  } catch (const std::runtime_error&) {
    caughtOnRunThread = GetCurrentThreadId() != windowThread;
  }
  return true;
}

bool WaitForRelease(ResultWindow&, PageFetcher&, RunState&, const RunSettings&) {
  // The limit lets a run end even if the test fails before it sets the event.
  WaitForSingleObject(release, 10000);
  return true;
}

// Serves this thread's messages until `done` or ten seconds.
template <typename Done>
bool ServeUntil(Done done) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps to zero.
  while (!done() && GetTickCount() - start < 10000) {
    // Wakes for a message or after 10 ms, so `done` is checked again even when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return done();
}

TEST(AppRunLauncher, WhatAStepThrowsOnTheWindowsThreadComesBackToTheRun) {
  windowThread = GetCurrentThreadId();
  ThrowingWindow window;
  RunLauncher launcher;
  ASSERT_TRUE(launcher.Create(window, 1));
  int ended = 0;
  bool finished = false;
  launcher.Start(ShowStatusOnce, [&](bool f) {
    ++ended;
    finished = f;
  });
  // This thread has to serve messages here: the run's ShowStatus call is carried out on it, and so
  // is the callback that counts the end.
  ASSERT_TRUE(ServeUntil([&] { return ended > 0; }));
  EXPECT_TRUE(caughtOnRunThread);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(launcher.EndAll(5000));
}

TEST(AppRunLauncher, ARunCancelledOrReplacedEndsUnheard) {
  ThrowingWindow window;
  RunLauncher launcher;
  ASSERT_TRUE(launcher.Create(window, 1));
  // Manual reset, so that one SetEvent frees all three runs; an auto-reset event would free a
  // single waiter.
  release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<std::string> heard;
  launcher.Start(WaitForRelease, [&](bool) { heard.push_back("cancelled"); });
  // The first run is dropped by this call, the second by the Start of the third. Both are still
  // waiting on the event then, so neither has ended before it is dropped.
  launcher.CancelCurrent();
  launcher.Start(WaitForRelease, [&](bool) { heard.push_back("replaced"); });
  launcher.Start(WaitForRelease, [&](bool) { heard.push_back("last"); });
  SetEvent(release);
  ASSERT_TRUE(ServeUntil([&] { return !heard.empty(); }));
  // Every run's thread has ended, so every end it posted is in this thread's queue: served, none is heard.
  EXPECT_TRUE(launcher.EndAll(5000));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  // Comparing the whole vector also catches a last run that is heard twice.
  EXPECT_EQ(heard, std::vector<std::string>{"last"});
  // Closed only after EndAll, because the runs wait on this handle.
  CloseHandle(release);
}

}  // namespace
