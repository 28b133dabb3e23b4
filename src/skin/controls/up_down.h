#pragma once
// Up-down controls: two small rounded gradient buttons with arrow glyphs; the half under the pointer is hot,
// the half held down pressed.
#include <windows.h>

LRESULT CALLBACK UpDownProc(HWND upDown, UINT message, WPARAM wParam, LPARAM lParam);
void PaintUpDown(HWND upDown);

// 1 for the lower (vertical) or right (horizontal) half, 0 for the other.
int UpDownPartAt(HWND upDown, int x, int y);
