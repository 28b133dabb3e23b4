#pragma once
// What the program's windows are built from: their window classes, child controls at fixed places, and the
// columns of their list views.
#include <windows.h>

#include <string>

// A child control's place in its parent's client area.
struct ControlPlace {
  int left, top, width, height;
};

// Registers a class with the arrow cursor; true also when it is registered already (a second window of it).
bool RegisterProgramWindowClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure, HICON icon = nullptr,
                                HICON smallIcon = nullptr);

// A visible child control with the program's text widened.
HWND CreateChildControl(HWND parent, DWORD exStyle, const wchar_t* className, const std::string& text, DWORD style,
                        const ControlPlace& place, int id);

void UseDefaultGuiFont(HWND control);

struct ListColumn {
  const char* header;  // the program's text
  int width;
};

// Report-view columns, left-aligned, indexed from 0 in the order given.
void InsertListColumns(HWND list, const ListColumn* columns, int count);
