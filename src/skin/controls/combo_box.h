#pragma once
// Combo boxes: a flat translucent box with a one-pixel frame that turns to the accent colour while the box
// is hot or focused, and a small rounded gradient drop button with an arrow.
#include <windows.h>

#include <optional>

LRESULT CALLBACK ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the whole control; when the focus state is not given, the box counts as focused while it or its edit
// field has the focus.
void PaintCombo(HWND combo, bool hot, std::optional<int> focused = std::nullopt);

// The edit field of a combo box, null when it has none.
HWND ComboEditOf(HWND combo);
