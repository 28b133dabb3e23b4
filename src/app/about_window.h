#pragma once
// AboutWindow: the tool's name, version and feature list, opened by HelpItem.
#include <windows.h>

// Creates AboutWindow (345 x 194, centred, no caption text) owned by `owner`, and runs its modal loop: the
// owner takes no input until the window is closed. Worker runs go on meanwhile.
void OpenAboutWindow(HWND owner);
