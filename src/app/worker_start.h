#pragma once
// Starting a run on a worker thread of its own.
#include "resolve/run_state.h"
#include "resolve/result_window.h"

using RunRoutine = void (*)(ResultWindow& window, RunState& state);

// Starts `routine` on a new thread with a RunState of its own, which lives until the routine returns, and
// returns at once. Nothing records that the run is going; a thread that cannot be created is not reported.
// `window` must outlive every run (MainWindow's operations live as long as the process).
void StartWorker(RunRoutine routine, ResultWindow& window);
