#pragma once
// Colour conversion and the GDI+ outlines the skin draws with: the rounded rectangle of frames and controls,
// and the two caption-button outlines.
#include <windows.h>

#include <optional>

#include "image/gdiplus_objects.h"

// A GDI+ ARGB value from a COLORREF (red and blue swapped) with the given alpha, 255 when none is given.
gdip::ARGB ToArgb(COLORREF colour, std::optional<int> alpha = std::nullopt);

// Four 90-degree arcs with squares of side d (clamped to 1..100), clockwise from the top right, closed.
void RoundedRectPath(gdip::Path& path, float x, float y, float w, float h, float d);

// Open at the bottom, rounded at both top corners (caption-button highlight).
void TopRoundedPath(gdip::Path& path, float x, float y, float w, float h, float d);

// Open at the bottom, square at the top left, rounded at the top right (the close button's highlight).
void CloseButtonPath(gdip::Path& path, float x, float y, float w, float h, float d);
