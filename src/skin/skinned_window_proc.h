#pragma once
// The window procedure of every skinned top-level window: it renders the window, tracks its state, drives
// the caption buttons, moves and resizes the borderless window and passes every message on to the procedure
// it replaced.
#include <windows.h>

LRESULT CALLBACK SkinnedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
