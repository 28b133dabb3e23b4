#pragma once
// What one run carries from step to step. Every worker run gets its own record, so two runs that overlap
// cannot switch each other's mode or video id between setting and using them; they still share the result
// list and the status line.
#include <string>

struct RunState {
  // 0 for a single-video run (every quality level becomes a row), 1 for a playlist, fan-club or clipboard
  // run (one row per video: the last quality level).
  int batchMode = 0;
  // The video id the next ResolveVideoInfo call of this run works on.
  std::string currentVideoId;
};
