#include "cli/interrupt_common.h"

#include <mutex>

namespace {

std::mutex& OutputMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void()>& Cleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}

}  // namespace

void SetInterruptCleanup(std::function<void()> cleanup) {
  std::lock_guard<std::mutex> lock(OutputMutex());
  Cleanup() = std::move(cleanup);
}

ListWriteGuard::ListWriteGuard() { OutputMutex().lock(); }

ListWriteGuard::~ListWriteGuard() { OutputMutex().unlock(); }

void EndInterrupted(void (*end)(int code)) {
  // Never unlocked: the process ends while holding the output.
  OutputMutex().lock();
  if (Cleanup()) Cleanup()();
  end(kInterruptedExitCode);
}
