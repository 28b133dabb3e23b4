#include <signal.h>
#include <unistd.h>

#include "cli/interrupt.h"

namespace {

volatile sig_atomic_t writing = 0;
volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  if (!writing) _exit(kInterruptedExitCode);
  interrupted = 1;
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A reader that goes away (lumora-cli | head) is a write error, not a silent death.
  signal(SIGPIPE, SIG_IGN);
}

ListWriteGuard::ListWriteGuard() { writing = 1; }

ListWriteGuard::~ListWriteGuard() {
  writing = 0;
  if (interrupted) _exit(kInterruptedExitCode);
}
