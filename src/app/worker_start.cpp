#include "app/worker_start.h"

#include <windows.h>

namespace {

struct WorkerJob {
  RunRoutine routine;
  ResultWindow* window;
  RunState state;
};

DWORD WINAPI RunWorker(void* parameter) {
  WorkerJob* job = static_cast<WorkerJob*>(parameter);
  job->routine(*job->window, job->state);
  delete job;
  return 0;
}

}  // namespace

void StartWorker(RunRoutine routine, ResultWindow& window) {
  WorkerJob* job = new WorkerJob{routine, &window, RunState{}};
  HANDLE thread = CreateThread(nullptr, 0, RunWorker, job, 0, nullptr);
  if (!thread) {
    delete job;
    return;
  }
  CloseHandle(thread);
}
