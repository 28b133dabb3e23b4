#pragma once
// Trackbars: a thin translucent channel filled with the accent colour up to a rounded gradient thumb.
#include <windows.h>

LRESULT CALLBACK TrackbarProc(HWND trackbar, UINT message, WPARAM wParam, LPARAM lParam);
void PaintTrackbar(HWND trackbar);
