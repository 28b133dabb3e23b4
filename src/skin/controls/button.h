#pragma once
// Buttons: push buttons become owner-drawn rounded gradient buttons with a hover fade and a focus glow; check
// boxes and automatic radio buttons are painted by the engine, check boxes with a short tick animation.
#include <windows.h>
#include <commctrl.h>

#include <string>

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

// Paints the button on its own DC in the given owner-draw state (ODS_* bits).
void PaintButton(HWND button, UINT state);

// The push-button painter, for WM_DRAWITEM: into `dc` over `rect` in the given state.
void PaintPushButton(HWND button, HDC dc, UINT state, const RECT& rect);

// Fades running now (hover fades of push buttons).
int RunningFadeCount();

// Looks a caller can give a skinned push button after set-up (false for any other window or kind):
// 0 the default face; 1 flat, only the skin until hovered, focused or pressed; 3 accent, a face filled with the
// accent colour and white text; 7 toggle, which stays down after a click until the next one, its state read
// and set with BM_GETCHECK / BM_SETCHECK and already turned when the parent hears BN_CLICKED.
bool SetButtonLook(HWND button, int kind);

// Picture `index` of `images` (an image list the caller keeps alive) beside the push button's text, the two
// centred together; a negative index takes the picture away.
bool SetButtonImage(HWND button, HIMAGELIST images, int index);

// An image look: `faces` is an encoded image of four equal faces side by side (normal, hot, pressed, disabled),
// drawn stretched over the button with its corners kept. Empty bytes return to the painted look.
bool SetButtonSkin(HWND button, const std::string& faces);
