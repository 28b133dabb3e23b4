#pragma once
// What the engine and every control read of any window, and the one way a replaced procedure is called.
#include <windows.h>

#include <string>

// The class name, at most 255 characters.
std::string ClassOf(HWND window);
// The class name compared without case.
bool ClassIs(HWND window, const char* name);
// The window's text (caption or contents).
std::wstring WindowText(HWND window);

// Passes a message on to the procedure that was replaced (DefWindowProc when there is none). At WM_NCDESTROY,
// the last message a window gets, the window's skin properties are taken off once the message went on.
LRESULT ChainTo(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Installs `procedure` on the window; gives the procedure it replaced.
WNDPROC ReplaceWindowProc(HWND window, WNDPROC procedure);
