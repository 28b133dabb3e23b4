#pragma once
// Whatever escapes a run (memory running out, a fetcher failing hard) ends that run with its failure text
// instead of taking the program down.
#include "resolve/result_window.h"

template <typename Run>
bool EndRunOnFailure(ResultWindow& window, const char* failureText, Run&& run) {
  try {
    return run();
  } catch (...) {
  }
  try {
    window.ShowStatus(failureText);
  } catch (...) {
  }
  return false;
}
