#pragma once
// List-type controls (list boxes, list views, tree views, IP-address controls, date-time pickers): the control
// draws its rows into a memory DC prefilled with the skin behind it, and the skin adds a thin translucent frame
// and the scroll overlays.
#include <windows.h>

#include <optional>

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// The border; states not given come from the record.
void PaintListFrame(HWND list, std::optional<int> hot = std::nullopt, std::optional<int> focused = std::nullopt);

// Marks the list for a full repaint of its rows at its next WM_PAINT.
void MarkListChanged(HWND list);
