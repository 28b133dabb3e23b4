#pragma once
// Progress bars: a translucent rounded track with a glossy bar in the accent colour, and an optional
// highlight that glides along a horizontal bar while it is shown.
#include <windows.h>

LRESULT CALLBACK ProgressProc(HWND progress, UINT message, WPARAM wParam, LPARAM lParam);
void PaintProgress(HWND progress);
// The same track and bar drawn into `cell` of `dc` without a control: a progress cell of a list's row.
void PaintProgressCell(HDC dc, const RECT& cell, double fraction);

// Turns the gliding highlight on or off; it runs from the next time the bar is shown.
void SetProgressGlow(HWND progress, bool enabled);
// True while the highlight's timer runs.
bool ProgressGlowRunning(HWND progress);
