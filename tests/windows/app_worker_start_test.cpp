// Every run gets a state record of its own: two runs that overlap keep their own mode and video id.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "app/main_window_results.h"
#include "app/worker_start.h"

namespace {

HANDLE bothSet;
std::atomic<int> setCount;
std::atomic<int> keptOwn;
std::atomic<int> finished;

void OverlappingRun(ResultWindow&, RunState& state) {
  // Each run starts from a fresh record.
  const bool fresh = state.batchMode == 0 && state.currentVideoId.empty();
  const int mine = ++setCount;
  state.batchMode = mine;
  state.currentVideoId = "id" + std::to_string(mine);
  if (setCount == 2) SetEvent(bothSet);
  WaitForSingleObject(bothSet, 5000);
  if (fresh && state.batchMode == mine && state.currentVideoId == "id" + std::to_string(mine)) ++keptOwn;
  ++finished;
}

TEST(AppWorkerStart, OverlappingRunsKeepTheirOwnState) {
  bothSet = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  setCount = 0;
  keptOwn = 0;
  finished = 0;
  MainWindowResults window;  // not attached to a window: these runs only use their state
  StartWorker(OverlappingRun, window);
  StartWorker(OverlappingRun, window);
  for (int i = 0; i < 500 && finished < 2; ++i) Sleep(10);
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(keptOwn, 2);
  CloseHandle(bothSet);
}

}  // namespace
