#pragma once
// Toolbars: a translucent bar with rounded highlight panels under hot, pressed and checked buttons, the
// bar's own image list for the glyphs.
#include <windows.h>

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
void PaintBar(HWND bar, HDC dc);
