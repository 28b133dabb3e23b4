#pragma once
// How the program's windows look while no skin engine draws them: the theme colour as background, a darker
// title band with the window's caption, and white label text. Once a window is skinned, the skinned window
// procedure answers the paint and colour messages first, so none of this is seen any more.
#include <windows.h>

// Takes the theme colour again (skin_hooks::ThemeColour) for the background of every window and repaints the
// top-level windows of the calling thread.
void RefreshPlainLook();

// WM_ERASEBKGND of a top-level window: background and title band.
void PaintPlainBackground(HWND window, HDC dc);

// WM_CTLCOLORSTATIC for the labels and canvases that sit on the background: white text, no text background;
// gives the background brush.
HBRUSH PlainLookLabelColours(HDC dc);
