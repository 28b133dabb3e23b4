#pragma once
// Column headers: every item is a gradient panel over the skin with a separator line at its right end; the
// last item reaches the right edge of its list view.
#include <windows.h>

LRESULT CALLBACK HeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam);

// Paints all items into `dc` (the header's own DC when null).
void PaintHeader(HWND header, HDC dc = nullptr);

// 1-based item under client x, 0 when none: the 5 pixels at both ends of an item, where its divider is
// dragged, belong to no item.
int HeaderHitItem(HWND header, int x);
