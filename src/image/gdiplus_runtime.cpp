/*
 * Holds the one GDI+ token in a file-level variable where zero means not running; start, shutdown
 * and the running check all work through it.
 */
#include "image/gdiplus_runtime.h"

// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

namespace {

ULONG_PTR runningToken = 0;

}  // namespace

ULONG_PTR StartGdiplus() {
  if (runningToken != 0) return runningToken;
  Gdiplus::GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  ULONG_PTR token = 0;
  // Nothing is stored on failure, so a later call tries again.
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
  runningToken = token;
  return token;
}

void ShutdownGdiplus() {
  if (runningToken == 0) return;
  Gdiplus::GdiplusShutdown(runningToken);
  runningToken = 0;
}

bool GdiplusRunning() { return runningToken != 0; }
