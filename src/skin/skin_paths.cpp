/*
 * Converts colours and appends outlines to a path the caller supplies. Each outline relies on GDI+
 * joining consecutive segments with straight lines.
 */
#include "skin/skin_paths.h"

#include <algorithm>

gdip::ARGB ToArgb(COLORREF colour, std::optional<int> alpha) {
  return gdip::MakeArgb(alpha.value_or(255), GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void RoundedRectPath(gdip::Path& path, float x, float y, float w, float h, float d) {
  d = std::clamp(d, 1.0f, 100.0f);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  // This arc is one larger but starts one earlier, so its right edge still meets x + w.
  path.AddArc(x + w - d - 1, y + h - d - 1, d + 1, d + 1, 0, 90);
  path.AddArc(x, y + h - d, d, d, 90, 90);
  path.AddArc(x, y, d, d, 180, 90);
  path.CloseFigure();
}

void TopRoundedPath(gdip::Path& path, float x, float y, float w, float h, float d) {
  // Starting at the bottom left and never closing leaves the bottom side open.
  path.AddLine(x, y + h, x, y + d);
  path.AddArc(x, y, d, d, 180, 90);
  path.AddLine(x + d, y, x + w - d, y);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddLine(x + w, y + d, x + w, y + h);
}

void CloseButtonPath(gdip::Path& path, float x, float y, float w, float h, float d) {
  path.AddLine(x, y + h, x, y);
  path.AddLine(x, y, x + w - d, y);
  path.AddArc(x + w - d, y, d, d, 270, 90);
  path.AddLine(x + w, y + d, x + w, y + h);
}
