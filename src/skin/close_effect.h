#pragma once
// The closing animation: the window, made layered, shrinks towards its centre and grows back in ten frames
// while it fades out to alpha 5.
#include <windows.h>

// Plays the effect and returns after the last frame; the window is left layered, in place, at alpha 5.
void CloseEffect(HWND window);
