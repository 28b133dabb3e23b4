#include <windows.h>

#include <atomic>

#include "cli/interrupt.h"

namespace {

std::atomic<bool> writing{false};
std::atomic<bool> interrupted{false};

// Runs on a thread of its own; requests in flight on the others are simply dropped with the process.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  if (!writing) TerminateProcess(GetCurrentProcess(), kInterruptedExitCode);
  return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

ListWriteGuard::ListWriteGuard() { writing = true; }

ListWriteGuard::~ListWriteGuard() {
  writing = false;
  if (interrupted) TerminateProcess(GetCurrentProcess(), kInterruptedExitCode);
}
