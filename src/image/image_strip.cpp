#include "image/image_strip.h"

#include "image/image_ops.h"

namespace {

ImageCell CutCell(const gdip::Bitmap& strip, int x, int width, int height) {
  ImageCell cell;
  cell.width = width;
  cell.height = height;
  strip.CloneArea(x, 0, width, height, PixelFormat32bppARGB, &cell.bitmap);
  return cell;
}

}  // namespace

void ImageStrip::LoadStrip(const std::string& bytes, COLORREF key) {
  cells.clear();
  keyColour = key;
  gdip::Bitmap strip = LoadImageFromBytes(bytes);
  imageWidth = strip.Width();
  imageHeight = strip.Height();
  // GetPixel gives non-premultiplied ARGB; the key matches only at full opacity.
  const gdip::ARGB opaqueKey = gdip::MakeArgb(255, GetRValue(key), GetGValue(key), GetBValue(key));
  int run = 0, start = 0;
  // The walk starts at column 1 and runs one past the last column, as the strips were made for it: column 0
  // is never a separator, and the read past the end simply fails.
  for (int x = 1; x <= imageWidth; ++x) {
    ++run;
    gdip::ARGB pixel = 0;
    if (!strip.GetPixel(x, 2, &pixel) || pixel != opaqueKey) continue;
    if (!cells.empty()) --run;
    cells.push_back(CutCell(strip, start, run, imageHeight));
    start = x + 1;
    run = 0;
  }
  if (cells.empty()) {
    cells.push_back(CutCell(strip, 0, imageWidth, imageHeight));
  } else {
    cells.push_back(CutCell(strip, start, run - 1, imageHeight));
  }
  cellCount = static_cast<int>(cells.size());
}

const gdip::Bitmap& ImageStrip::StripCell(int i) const {
  static const gdip::Bitmap kNoCell;
  if (i < 1 || i > cellCount) return kNoCell;
  return cells[static_cast<size_t>(i - 1)].bitmap;
}
