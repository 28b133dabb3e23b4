#pragma once
// The caption-button strip of a skinned window: the built-in buttons, user buttons added in front of them,
// layout and hit tests, the hover fade, the pressed look and what each kind of button does.
#include <windows.h>

#include <functional>
#include <string>

#include "image/gdiplus_objects.h"

struct SkinWindowRecord;

// Appends the built-in buttons the record's flags ask for: help, main menu, minimize, maximize, close.
void AppendBuiltInCaptionButtons(SkinWindowRecord& record);

// Inserts a user button (26 x 18, the glyph `image`, tooltip `text`) at the left end of the strip: 1, or 0
// when the window is not skinned.
int AddCaptionButton(HWND window, const std::string& image, const std::string& text, std::function<void()> callback);

// Places the strip at the right end of the caption, the buttons in it, and their tooltips over them.
void RelayoutCaptionButtons(int index);

// 1-based button under the client point, 0 when none.
int CaptionButtonAt(int index, int x, int y);

// Draws button i into the skin DC: pressed, or normal with a hover highlight of `alpha` (0 none). Unless it is
// part of a full render (`graphics` given), the button is also copied to the screen.
void DrawCaptionButton(int index, int i, bool fullRender, bool pressed, int alpha, gdip::Graphics* graphics = nullptr);

// The button's action: close, maximize/restore, minimize, the window's main-menu or help routine, or the
// user button's callback.
void PressCaptionButton(int index, int i);

// Sets the close effect of a skinned window (2: shrink and fade): 1, or 0 when the window is not skinned.
int SetCloseEffect(HWND window, int kind);

// The mouse steps of the caption strip, called by the skinned window procedure.
void CaptionMouseMove(int index, int x, int y);
void CaptionMouseDown(int index, int x, int y);
void CaptionMouseUp(int index);
void CaptionMouseHover(int index);
void CaptionMouseLeave(int index);
void CaptionFadeTimer(int index);
