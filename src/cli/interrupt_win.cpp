#include <windows.h>

#include "cli/interrupt_common.h"

namespace {

void Terminate(int code) { TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code)); }

// Runs on a thread of its own; requests in flight on the others are simply dropped with the process.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  EndInterrupted(Terminate);
  return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }
