#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "cli/interrupt_common.h"

namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

// The signals are blocked in every thread (threads started later inherit the mask) and taken by one thread of
// their own with sigwait, where waiting for the output's lock is allowed, as it is not in a signal handler.
void InstallInterruptHandler() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int taken = 0;
    while (sigwait(&signals, &taken) != 0) {
    }
    EndInterrupted(_exit);
  }).detach();
  // A reader that goes away (lumora-cli | head) is a write error, not a silent death.
  signal(SIGPIPE, SIG_IGN);
}
