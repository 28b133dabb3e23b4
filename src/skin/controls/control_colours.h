#pragma once
// The answers to the control-colour messages: a text colour, a transparent text background and a pattern
// brush of the skin behind the control, so that controls which paint their own background show the window
// through it. Each control holds the brush it was last given and the bitmap behind it; both are deleted
// before the next ones are made.
#include <windows.h>

// The answer for `child`: its text colour ("Kj_Jzzts" when `disabledColour` and the child is disabled, else
// "Kj_Ztys"), transparent mode and a fresh background brush. Null when no brush could be made.
HBRUSH AnswerControlColour(HWND child, HDC dc, bool disabledColour = true);

// The answer for the pop-up list of a drop-down combo box: the list is made translucent (alpha 220, magenta
// left out) the first time and remembered; its brush is the theme's tint over white.
HBRUSH AnswerDropDownListColour(HWND list, HDC dc);
bool IsDropDownList(HWND window);

// Deletes the brush and bitmap a control holds and clears both properties.
void DropControlBrush(HWND control);

// Drops the brushes of every remembered drop-down list and forgets the lists.
void ForgetDropDownLists();
int RememberedDropDownListCount();
