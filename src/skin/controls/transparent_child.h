#pragma once
// Transparent children (labels with WS_EX_TRANSPARENT): the window's skin is their background, so a label's
// text sits straight on the window, and a new text never shows the old one behind it.
#include <windows.h>

LRESULT CALLBACK TransparentChildProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
