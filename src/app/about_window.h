#pragma once
// AboutWindow: the tool's name, version and feature list, opened by HelpItem.
#include <windows.h>

// Creates AboutWindow (345 x 194, centred, no caption text) owned by `owner`, and runs its modal loop: the
// owner takes no input until the window is closed. Worker runs go on meanwhile.
void OpenAboutWindow(HWND owner);

// The about window's theme colour: the saved colour minus 10, kept at INT_MIN for a saved colour within 10 of
// it (the settings file clamps what it reads to the int range, so INT_MIN can be saved).
int AboutColour(int savedColour);
