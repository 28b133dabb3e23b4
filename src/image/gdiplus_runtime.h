#pragma once
// GDI+ is started once for the process and shut down once. The object wrappers ask GdiplusRunning() before
// they delete a handle, so a wrapper that outlives the shutdown (a global, say) simply forgets its handle.
#include <windows.h>

// Starts GDI+ (version 1, every other input 0) unless it already runs; gives the token, 0 when the start failed.
ULONG_PTR StartGdiplus();
// Shuts GDI+ down when it runs; later calls do nothing.
void ShutdownGdiplus();
bool GdiplusRunning();
