#pragma once
// Buttons: push buttons become owner-drawn rounded gradient buttons with a hover fade and a focus glow; check
// boxes and automatic radio buttons are painted by the engine, check boxes with a short tick animation.
#include <windows.h>

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

// Paints the button on its own DC in the given owner-draw state (ODS_* bits).
void PaintButton(HWND button, UINT state);

// The push-button painter, for WM_DRAWITEM: into `dc` over `rect` in the given state.
void PaintPushButton(HWND button, HDC dc, UINT state, const RECT& rect);

// Fades running now (hover fades of push buttons).
int RunningFadeCount();
