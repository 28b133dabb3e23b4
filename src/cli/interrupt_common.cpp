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

std::function<void()>& Stop() {
  static std::function<void()> stop;
  return stop;
}

}  // namespace

void SetInterruptStop(std::function<void()> stop) {
  std::lock_guard<std::mutex> lock(OutputMutex());
  Stop() = std::move(stop);
}

void SetInterruptCleanup(std::function<void()> cleanup) {
  std::lock_guard<std::mutex> lock(OutputMutex());
  Cleanup() = std::move(cleanup);
}

ListWriteGuard::ListWriteGuard() { OutputMutex().lock(); }

ListWriteGuard::~ListWriteGuard() { OutputMutex().unlock(); }

void EndInterrupted(void (*end)(int code)) {
  // Never unlocked: the process ends while holding the output.
  OutputMutex().lock();
  if (Stop()) Stop()();
  if (Cleanup()) Cleanup()();
  end(kInterruptedExitCode);
}
