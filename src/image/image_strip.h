#pragma once
// An image strip: one picture holding several glyph cells side by side, separated by one-pixel columns of a
// key colour. The check-mark glyphs of the check-box painter come from one.
#include <windows.h>

#include <string>
#include <vector>

#include "image/gdiplus_objects.h"

// One cell, decoded once when the strip is loaded and drawn from then on as it is.
struct ImageCell {
  int width = 0;
  int height = 0;
  gdip::Bitmap bitmap;  // empty for a cell of width 0
};

class ImageStrip {
 public:
  static constexpr COLORREF kDefaultKeyColour = 0xFF00FF;

  // Cuts `bytes` (an encoded image) into cells at the columns whose pixel on the third row is the key colour
  // at full opacity. Cells are numbered from 1, left to right.
  void LoadStrip(const std::string& bytes, COLORREF keyColour = kDefaultKeyColour);
  // Cell i's picture; an empty bitmap when i is below 1 or above the cell count.
  const gdip::Bitmap& StripCell(int i) const;

  int imageWidth = 0;
  int imageHeight = 0;
  int cellCount = 0;
  std::vector<ImageCell> cells;
  COLORREF keyColour = kDefaultKeyColour;
};
