// The GDI+ image layer: decoding and encoding in memory, drawing at full and reduced opacity, cutting image
// strips at their separator columns, and the images embedded in the program.
#include "image/image_ops.h"

#include <gtest/gtest.h>

#include "image/image_strip.h"
#include "skin/skin_images.h"
#include "skin/memory_dc.h"
#include "skin_test_support.h"

namespace {

// Runs the image layer end to end, without image files on disk. Each test first makes sure the
// skin engine is up, then gets its PNG bytes either from the images built into the program or from
// a small picture painted and encoded in memory. Those bytes go through the decoder, and the
// result is checked by size and by single pixels, or cut into strip cells. Results drawn through
// GDI are read back from a memory DC or with GetDIBits.
class ImageLayer : public ::testing::Test {
 protected:
  void SetUp() override { EnsureSkinEngine(); }
};

// A PNG of the given size, filled with `fill`, with the listed columns of row 2 set to `mark`.
std::string MakePng(int width, int height, gdip::ARGB fill, const std::vector<int>& columns, gdip::ARGB mark) {
  // A failed creation gives an empty string, which callers can tell from a real PNG.
  gdip::Bitmap bitmap;
  if (!bitmap.Create(width, height)) return {};
  {
    // The inner block ends the Graphics before the bitmap is encoded, so no drawing is still
    // pending on it.
    gdip::Graphics g;
    g.CreateFromImage(bitmap);
    // Source copy stores the mark's own alpha. With normal blending, a mark of alpha 128 over the
    // opaque fill would come out opaque, and the half-transparent separator case would test
    // nothing.
    g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    gdip::SolidBrush fillBrush, markBrush;
    fillBrush.Create(fill);
    markBrush.Create(mark);
    g.FillRectangle(fillBrush, 0, 0, static_cast<float>(width), static_cast<float>(height));
    for (int x : columns) g.FillRectangle(markBrush, static_cast<float>(x), 2, 1, 1);
  }
  return SaveAsPng(bitmap);
}

// The colour starts at 0, so a read that stores nothing shows up as transparent black instead of a
// random value.
gdip::ARGB PixelOf(const gdip::Bitmap& bitmap, int x, int y) {
  gdip::ARGB colour = 0;
  bitmap.GetPixel(x, y, &colour);
  return colour;
}

// Decodes the whole PNG again for each pixel asked for, which is fine for a few probes but slow in
// a loop over an image.
gdip::ARGB PixelOf(const std::string& png, int x, int y) { return PixelOf(LoadImageFromBytes(png), x, y); }

constexpr gdip::ARGB kOpaqueMagenta = gdip::MakeArgb(255, 255, 0, 255);
constexpr gdip::ARGB kGreen = gdip::MakeArgb(255, 0, 160, 0);

TEST_F(ImageLayer, EmbeddedImagesDecodeAtTheirSizes) {
  struct Case {
    SkinImage image;
    int width, height;
  } cases[] = {
      {SkinImage::kCheckStrip, 131, 16},   {SkinImage::kHelpGlyph, 26, 18},     {SkinImage::kMenuGlyph, 26, 18},
      {SkinImage::kMinimizeGlyph, 26, 18}, {SkinImage::kMaximizeGlyph, 26, 18}, {SkinImage::kRestoreGlyph, 26, 18},
      {SkinImage::kCloseGlyph, 38, 18},    {SkinImage::kCheckGlyph, 13, 12},    {SkinImage::kArrowUp, 14, 14},
      {SkinImage::kArrowDown, 14, 14},     {SkinImage::kArrowLeft, 14, 14},     {SkinImage::kArrowRight, 14, 14},
      {SkinImage::kWhiteGlow, 90, 24},     {SkinImage::kBlueGlow, 126, 23},     {SkinImage::kGreyShade, 161, 28},
      {SkinImage::kGreenSquare, 6, 6},     {SkinImage::kDropTriangle, 7, 5},
  };
  for (const Case& c : cases) {
    const std::string bytes = SkinImageBytes(c.image);
    // The size is asserted because substr throws when its start lies past the end of the string.
    // The enum is printed as a number to tell which image failed.
    ASSERT_GT(bytes.size(), 8u) << static_cast<int>(c.image);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    gdip::Bitmap bitmap = LoadImageFromBytes(bytes);
    EXPECT_EQ(bitmap.Width(), c.width) << static_cast<int>(c.image);
    EXPECT_EQ(bitmap.Height(), c.height) << static_cast<int>(c.image);
  }
}

TEST_F(ImageLayer, CaptionGlyphsAreWhiteOnTransparency) {
  for (SkinImage glyph : {SkinImage::kMinimizeGlyph, SkinImage::kCloseGlyph}) {
    gdip::Bitmap bitmap = LoadImageFromBytes(SkinImageBytes(glyph));
    int white = 0, clear = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        gdip::ARGB c = 0;
        bitmap.GetPixel(x, y, &c);
        // Only fully opaque white counts here and only alpha 0 counts below, so half-transparent
        // edge pixels of a glyph fall in neither group.
        if (c == 0xFFFFFFFF) ++white;
        if ((c >> 24) == 0) ++clear;
      }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(clear, bitmap.Width() * bitmap.Height() / 2);
  }
}

TEST_F(ImageLayer, BadBytesGiveAnEmptyImage) {
  // Three ways to fail: no data, data of another kind, and a correct PNG signature with no chunks
  // after it.
  for (const std::string& bytes : {std::string(), std::string("not an image"), std::string("\x89PNG\r\n\x1a\n", 8)}) {
    gdip::Bitmap bitmap = LoadImageFromBytes(bytes);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    // Encoding an empty bitmap gives an empty string, so a failed load can be passed on without a
    // check in between.
    EXPECT_EQ(SaveAsPng(bitmap), "");
  }
  EXPECT_NE(gdip::LastStatus(), Gdiplus::Ok);
}

TEST_F(ImageLayer, PngRoundTripKeepsSizeAndPixels) {
  // Width and height differ so that swapped dimensions would show. Column 3 is marked in row 2
  // only, which leaves (0, 0) with the fill colour.
  const std::string png = MakePng(5, 4, kGreen, {3}, kOpaqueMagenta);
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The encoded bytes end with the IEND chunk: nothing of the memory block beyond the stream is copied.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  gdip::Bitmap back = LoadImageFromBytes(png);
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 4);
  EXPECT_EQ(PixelOf(png, 0, 0), kGreen);
  EXPECT_EQ(PixelOf(png, 3, 2), kOpaqueMagenta);
  // The status must be Ok after successful calls, even if an earlier test in the same process left
  // a failure behind.
  EXPECT_EQ(gdip::LastStatus(), Gdiplus::Ok);
}

// Draws a solid red 4 x 4 image onto white at the given opacity; gives the colour in the middle.
COLORREF DrawRedAt(float alpha, bool plain) {
  MemoryDc target;
  if (!target.Create(8, 8)) return CLR_INVALID;
  // On a white ground the opacity shows in green and blue: they fall from 255 towards 0 as the red
  // gets stronger, while red stays at 255.
  PatBlt(target.Dc(), 0, 0, 8, 8, WHITENESS);
  // With no columns listed, the mark colour 0 is never painted.
  gdip::Bitmap red = LoadImageFromBytes(MakePng(4, 4, gdip::MakeArgb(255, 255, 0, 0), {}, 0));
  {
    gdip::Graphics g(target.Dc());
    if (plain) {
      DrawImage(g, red, 0, 0, 8, 8);
    } else {
      // The 4 x 4 source is stretched to 8 x 8, so the probe at (4, 4) lies well inside the red
      // area.
      DrawImageAlpha(g, red, Gdiplus::RectF(0, 0, 8, 8), Gdiplus::RectF(0, 0, 4, 4), alpha);
    }
  }
  // The pixel comes back as 0xRRGGBB while a COLORREF is 0xBBGGRR, so red and blue change places
  // below.
  DWORD rgb = target.PixelAt(4, 4);
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

TEST_F(ImageLayer, DrawingAtReducedOpacity) {
  const COLORREF full = DrawRedAt(1.0f, false);
  EXPECT_TRUE(ColourNear(full, RGB(255, 0, 0), 2)) << std::hex << full;
  // Full opacity must match the plain drawing call exactly, not just closely.
  EXPECT_EQ(full, DrawRedAt(1.0f, true));
  EXPECT_TRUE(ColourNear(DrawRedAt(0.0f, false), RGB(255, 255, 255), 2));
  EXPECT_TRUE(ColourNear(DrawRedAt(0.5f, false), RGB(255, 128, 128), 4));
}

TEST_F(ImageLayer, OpaqueCopyOfAGdiBitmapHasFullAlpha) {
  // The screen DC gives the source bitmap the display's colour format; a fresh memory DC would
  // give a monochrome one.
  HDC screen = GetDC(nullptr);
  HBITMAP source = CreateCompatibleBitmap(screen, 6, 3);
  ReleaseDC(nullptr, screen);
  HBITMAP copy = OpaqueArgbCopy(source);
  ASSERT_NE(copy, nullptr);
  BITMAP info = {};
  GetObjectW(copy, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmBitsPixel, 32);
  std::vector<DWORD> pixels(18);
  BITMAPINFO header = {};
  // The negative height asks for rows from the top down, so pixels[7] is column 1 of row 1 (1 * 6
  // + 1).
  header.bmiHeader = {sizeof(BITMAPINFOHEADER), 6, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, copy, 0, 3, pixels.data(), &header, DIB_RGB_COLORS);
  DeleteDC(dc);
  EXPECT_EQ(pixels[7] >> 24, 0xFFu);
  // The copy is a separate GDI object that the caller has to delete along with the source.
  DeleteObject(copy);
  DeleteObject(source);
  EXPECT_EQ(OpaqueArgbCopy(nullptr), nullptr);
}

TEST_F(ImageLayer, ProgramStripHasSixCellsBetweenMagentaColumns) {
  const std::string bytes = SkinImageBytes(SkinImage::kCheckStrip);
  // Six cells of 21 columns and five separators of one column make 131, which puts a separator at
  // every 22nd column from 21 on.
  for (int x : {21, 43, 65, 87, 109}) EXPECT_EQ(PixelOf(bytes, x, 2), kOpaqueMagenta) << "column " << x;
  ImageStrip strip;
  strip.LoadStrip(bytes);
  EXPECT_EQ(strip.imageWidth, 131);
  EXPECT_EQ(strip.imageHeight, 16);
  ASSERT_EQ(strip.cellCount, 6);
  for (int i = 1; i <= 6; ++i) {
    // The cells array counts from 0 while StripCell counts from 1.
    EXPECT_EQ(strip.cells[i - 1].width, 21);
    EXPECT_EQ(strip.cells[i - 1].height, 16);
    const gdip::Bitmap& cell = strip.StripCell(i);
    EXPECT_EQ(cell.Width(), 21) << "cell " << i;
    EXPECT_EQ(cell.Height(), 16);
    // No separator pixel ends up inside a cell.
    for (int x = 0; x < cell.Width(); ++x) {
      gdip::ARGB c = 0;
      cell.GetPixel(x, 2, &c);
      EXPECT_NE(c, kOpaqueMagenta) << "cell " << i << " column " << x;
    }
  }
  // Numbers outside 1 to cellCount give an empty bitmap, so callers need no range check of their
  // own.
  EXPECT_TRUE(strip.StripCell(0).Empty());
  EXPECT_TRUE(strip.StripCell(7).Empty());
  EXPECT_TRUE(strip.StripCell(-3).Empty());
}

// Each separator closes the cell on its left, and what follows the last one is a cell too, even
// when it has no columns. Cell widths plus separators add up to the image width: two adjacent
// separators at 4 and 5 in a width of 12 give 4 + 1 + 0 + 1 + 6.
TEST_F(ImageLayer, StripSeparatorWalk) {
  struct Case {
    const char* name;
    int width;
    std::vector<int> columns;
    gdip::ARGB mark;
    // Magenta reads the same in RGB and BGR order, so only the blue key can reveal swapped
    // channels.
    COLORREF key;
    std::vector<int> cellWidths;
    std::vector<gdip::ARGB> firstPixels;  // pixel (0, row) of each cell that is not empty
    // Row 2 is needed where the mark itself is expected, because MakePng paints marks in that row
    // alone.
    int row;
  } cases[] = {
      {"no separator", 10, {}, kOpaqueMagenta, 0xFF00FF, {10}, {kGreen}, 0},
      {"one separator", 10, {4}, kOpaqueMagenta, 0xFF00FF, {4, 5}, {kGreen, kGreen}, 0},
      {"two adjacent separators", 12, {4, 5}, kOpaqueMagenta, 0xFF00FF, {4, 0, 6}, {kGreen, kGreen}, 0},
      {"separator in the last column", 8, {7}, kOpaqueMagenta, 0xFF00FF, {7, 0}, {kGreen}, 0},
      {"column 0 is never read", 8, {0}, kOpaqueMagenta, 0xFF00FF, {8}, {kOpaqueMagenta}, 2},
      {"half-transparent magenta is no separator",
       10,
       {4},
       gdip::MakeArgb(128, 255, 0, 255),
       0xFF00FF,
       {10},
       {kGreen},
       0},
      {"another key colour", 10, {3}, gdip::MakeArgb(255, 0, 0, 255), RGB(0, 0, 255), {3, 6}, {kGreen, kGreen}, 0},
      {"magenta with a blue key", 10, {3}, kOpaqueMagenta, RGB(0, 0, 255), {10}, {kGreen}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageStrip strip;
    strip.LoadStrip(MakePng(c.width, 5, kGreen, c.columns, c.mark), c.key);
    // The count must match before the loop, which uses it to index cellWidths.
    ASSERT_EQ(strip.cellCount, static_cast<int>(c.cellWidths.size()));
    // Empty cells have no entry in firstPixels, so this index advances only for cells with a width
    // and can lag behind i.
    size_t nonEmpty = 0;
    for (int i = 1; i <= strip.cellCount; ++i) {
      EXPECT_EQ(strip.cells[i - 1].width, c.cellWidths[i - 1]) << "cell " << i;
      if (c.cellWidths[i - 1] == 0) {
        EXPECT_TRUE(strip.StripCell(i).Empty());
        continue;
      }
      ASSERT_LT(nonEmpty, c.firstPixels.size());
      EXPECT_EQ(PixelOf(strip.StripCell(i), 0, c.row), c.firstPixels[nonEmpty++]) << "cell " << i;
    }
  }
}

TEST_F(ImageLayer, StripOfUndecodableBytesHasOneEmptyCell) {
  ImageStrip strip;
  strip.LoadStrip("garbage");
  EXPECT_EQ(strip.imageWidth, 0);
  // Even an image of width 0 leaves the piece after the last separator, so the count is 1 and not
  // 0.
  EXPECT_EQ(strip.cellCount, 1);
  EXPECT_TRUE(strip.StripCell(1).Empty());
}

}  // namespace
