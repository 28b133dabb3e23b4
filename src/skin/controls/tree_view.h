#pragma once
// Tree views: with translucent controls the engine draws the items itself, over the skin behind the tree. The
// tree's ListKind (list_control.h) is its painter.
#include <windows.h>

// Draws every visible item of the tree into `dc` (client coordinates), over the background already in it.
void PaintTreeItems(HWND tree, HDC dc);
