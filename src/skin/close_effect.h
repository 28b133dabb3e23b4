#pragma once
// The closing animation: the window, made layered, shrinks towards its centre and grows back in ten frames
// while it fades out to alpha 5.
#include <windows.h>

#include <functional>

#include "skin/skin_geometry.h"

// One frame on its way to the screen: `picture` holds the window's image shrunk to frame.width x frame.height
// at its top left, to be shown at frame.x, frame.y with frame.alpha.
using CloseEffectShow = std::function<void(const CloseEffectFrame& frame, HDC picture)>;

// Plays the effect and returns after the last frame; the window is left layered, in place, at alpha 5.
void CloseEffect(HWND window);
// The same frames, handed to `show` in place of the screen.
void CloseEffect(HWND window, const CloseEffectShow& show);
