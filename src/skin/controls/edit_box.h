#pragma once
// Edit boxes: the edit keeps drawing its text, caret and selection; the skin gives it the window's skin as
// background (erase and control-colour brush), a one-pixel frame that follows focus and hover, and scroll
// overlays.
#include <windows.h>

#include <optional>

#include "image/gdiplus_objects.h"

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The non-client frame; states not given come from the edit's record.
void PaintEditFrame(HWND edit, std::optional<int> focused = std::nullopt, std::optional<int> hot = std::nullopt);
// The border lines of a w x h edit.
void EditBorder(HWND edit, int focused, int hot, gdip::Graphics& graphics);
// Fills the client area of `dc` with the skin behind the edit.
void EraseEditBackground(HWND edit, HDC dc);
