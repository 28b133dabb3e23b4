// Image boxes: the picture over the skin captured behind the canvas, clipped to the rounded shape, rebuilt
// when the skin changes and otherwise repainted from its cache; the commands the skin engine uses.
#include "../../assets/app_resources.h"
#include "controls_fixture.h"
#include "skin/controls/image_box.h"
#include "skin/skin_images.h"
#include "skin/controls/control_common.h"

using namespace controls_test;

namespace {

// Pixel values put red in the high byte, as the 0xFF0000 compared below shows, while a COLORREF
// keeps red in the low byte. Colours must go through FromColorref before they are compared with a
// shot.
const Pixel kTint = FromColorref(kLakeBlue);

// A solid, opaque square PNG made here, so every pixel of the image is known.
std::string SolidPng(int size, Gdiplus::ARGB colour) {
  gdip::Bitmap bitmap;
  // An empty string is the failure result, so a caller gets no PNG bytes at all.
  if (!bitmap.Create(size, size)) return {};
  {
    // The inner scope destroys the Graphics before SaveAsPng reads the bitmap, so drawing has
    // ended and nothing else is using the bitmap while it is encoded.
    gdip::Graphics g;
    g.CreateFromImage(bitmap);
    g.Clear(colour);
  }
  return SaveAsPng(bitmap);
}

// Each test declares its Canvas before the SkinnedWindow. Locals are destroyed in reverse order,
// so the box and the handle, which the window's callbacks capture by reference, outlive the
// window.
struct Canvas {
  HWND window = nullptr;
  ImageBox box;
};

// Takes x and y relative to the canvas and maps them into the window's picture. Each call takes a
// new shot, so it sees the current state; loops over many pixels of one painting should share a
// single shot instead.
Pixel CanvasPixel(const SkinnedWindow& window, HWND canvas, int x, int y) {
  const POINT p = InWindow(window.Get(), canvas, x, y);
  return window.Shot().At(p.x, p.y);
}

}  // namespace

// The image and the canvas are both 28 by 28, so the red can reach every edge and only the rounded
// clip can explain skin colour at a corner.
TEST(ImageBox, ImageOverTheSkinWithTheCornersCutRound) {
  Canvas c;
  SkinnedWindow window(200, 120, [&](HWND w) { c.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 40, 50, 28, 28); },
                       kLakeBlue, L"image box", [&](HWND) {
                         const int entry = c.box.AttachImageBox(c.window, std::nullopt, std::nullopt, std::nullopt,
                                                                std::nullopt, SolidPng(28, 0xFFFF0000));
                         EXPECT_EQ(entry, c.box.EntryIndex());
                         // Entry numbers start at 1, which is why the list is indexed with entry -
                         // 1 further down.
                         EXPECT_GE(entry, 1);
                       });
  const Pixel red = 0xFF0000;
  EXPECT_TRUE(Near(CanvasPixel(window, c.window, 14, 14), red)) << Hex(CanvasPixel(window, c.window, 14, 14));
  // Three pixels along the top edge the image already shows, so this bounds how far the rounding
  // may cut into that row.
  EXPECT_TRUE(Near(CanvasPixel(window, c.window, 3, 0), red));
  // The last pixel of a 28-pixel side is 27, so these are the four extreme corners.
  for (POINT corner : {POINT{0, 0}, POINT{27, 0}, POINT{0, 27}, POINT{27, 27}}) {
    EXPECT_TRUE(Near(CanvasPixel(window, c.window, corner.x, corner.y), kTint))
        << corner.x << "," << corner.y << " " << Hex(CanvasPixel(window, c.window, corner.x, corner.y));
  }
  EXPECT_EQ(GetIntProp(c.window, kPropParentIndex), window.Index());
  EXPECT_EQ(GetIntProp(c.window, kPropImageBoxEntry), c.box.EntryIndex());
  EXPECT_NE(GetIntProp(c.window, kPropImageBoxScene), 0);
  window.Shot().Save("image_box_square");
}

TEST(ImageBox, TheIconsTransparentPixelsShowTheSkin) {
  Canvas icon, house;
  SkinnedWindow window(200, 120,
                       [&](HWND w) {
                         icon.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 20, 50, 16, 16);
                         house.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 60, 44, 28, 28);
                       },
                       kLakeBlue, L"image box", [&](HWND) {
                         icon.box.AttachImageBox(icon.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 ResourceBytes(IDR_STATUS_ICON_IMAGE));
                         house.box.AttachImageBox(house.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                  ResourceBytes(IDR_URL_BOX_ICON_IMAGE));
                       });
  const Picture shot = window.Shot();
  shot.Save("image_box_program_images");
  int skin = 0, picture = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const POINT p = InWindow(window.Get(), icon.window, x, y);
      // Every one of the 256 pixels lands in exactly one counter; a difference of up to 3 from the
      // tint still counts as skin.
      Near(shot.At(p.x, p.y), kTint, 3) ? ++skin : ++picture;
    }
  }
  EXPECT_GT(skin, 8) << "transparent pixels and cut corners show the captured skin";
  EXPECT_GT(picture, 60) << "the loudspeaker is drawn";
  // No canvas background colour anywhere: the canvas's own grey never shows.
  const Pixel grey = FromColorref(GetSysColor(COLOR_BTNFACE));
  for (int y = 0; y < 16; ++y) {
    const POINT p = InWindow(window.Get(), icon.window, 0, y);
    EXPECT_FALSE(Near(shot.At(p.x, p.y), grey, 2));
  }
}

TEST(ImageBox, AThemeChangeRebuildsTheBackgroundBehindTheSameImage) {
  Canvas c;
  SkinnedWindow window(200, 120, [&](HWND w) { c.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 40, 50, 28, 28); },
                       kLakeBlue, L"image box", [&](HWND) {
                         c.box.AttachImageBox(c.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              SolidPng(28, 0xFF00FF00));
                       });
  // The baseline is read after the window is up, so the checks below measure only the renders
  // added by the repaint and by the theme change.
  const int renders = c.box.RenderCount();
  // A repaint of an unchanged box copies its cache: nothing is decoded or drawn again.
  InvalidateRect(c.window, nullptr, FALSE);
  Pump();
  EXPECT_EQ(c.box.RenderCount(), renders);

  ApplyTheme(std::string(), std::string(), static_cast<int>(kViolet), std::nullopt, 4);
  Pump(150);
  // Exactly one more render: the new skin must cause a rebuild, but not several.
  EXPECT_EQ(c.box.RenderCount(), renders + 1);
  // The corner proves the background was captured again, and the centre proves the image survived
  // without a second attach.
  EXPECT_TRUE(Near(CanvasPixel(window, c.window, 0, 0), FromColorref(kViolet)));
  EXPECT_TRUE(Near(CanvasPixel(window, c.window, 14, 14), 0x00FF00));
  window.Shot().Save("image_box_violet");
}

TEST(ImageBox, AnImageThatDoesNotDecodeLeavesTheSkin) {
  Canvas c;
  SkinnedWindow window(200, 120, [&](HWND w) { c.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 40, 50, 20, 20); },
                       kLakeBlue, L"image box", [&](HWND) {
                         c.box.AttachImageBox(c.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              std::string("not an image at all"));
                       });
  // Samples a 5 by 5 grid, at 0, 4, 8, 12 and 16 on each axis, instead of all 400 pixels.
  for (int y = 0; y < 20; y += 4) {
    for (int x = 0; x < 20; x += 4) EXPECT_TRUE(Near(CanvasPixel(window, c.window, x, y), kTint));
  }
}

TEST(ImageBox, CommandsOfTheSkinEngine) {
  Canvas c;
  SkinnedWindow window(200, 120, [&](HWND w) { c.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 40, 50, 28, 20); },
                       kLakeBlue, L"image box", [&](HWND) {
                         c.box.AttachImageBox(c.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                              SolidPng(8, 0xFF0000FF));
                       });
  // The size comes back packed, width in the low 16 bits and height in the high 16: 28 | (20 <<
  // 16) is 1310748.
  EXPECT_EQ(c.box.ImageBoxCommand(5, 0, 0), 28 | (20 << 16));
  EXPECT_EQ(c.box.ImageBoxCommand(2, 0, 0), 0);
  // Command 1 stores a flag and itself returns 0; command 2 reads the flag back, so each write is
  // checked by the read after it.
  EXPECT_EQ(c.box.ImageBoxCommand(1, 1, 0), 0);
  EXPECT_EQ(c.box.ImageBoxCommand(2, 0, 0), 1);
  EXPECT_EQ(c.box.ImageBoxCommand(1, 0, 0), 0);
  EXPECT_EQ(c.box.ImageBoxCommand(2, 0, 0), 0);
  // The halves are signed 16-bit values, so 0xFFFE is -2. The negative height must read back as it
  // was given, neither clamped nor spilling into the width.
  EXPECT_EQ(c.box.ImageBoxCommand(6, 0, static_cast<INT_PTR>((0xFFFE << 16) | 40)), 0);
  EXPECT_EQ(c.box.ImageBoxCommand(5, 0, 0), 40 | (0xFFFE << 16)) << "width 40, height -2";
  // An unknown command returns 0 whatever its arguments.
  EXPECT_EQ(c.box.ImageBoxCommand(99, 1, 1), 0);
  // Command 3 asks for a rebuild at the next paint.
  const int renders = c.box.RenderCount();
  c.box.ImageBoxCommand(3, 0, 0);
  Pump();
  EXPECT_EQ(c.box.RenderCount(), renders + 1);
}

TEST(ImageBox, ADestroyedCanvasFreesItsEntryForTheNextBox) {
  Canvas first, second;
  // No box is attached in the window's callbacks here, because the memory DC count has to be taken
  // first without one.
  SkinnedWindow window(200, 120, [&](HWND w) {
    first.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 10, 40, 16, 16);
    second.window = MakeChild(w, 0, L"Static", L"", SS_LEFT, 40, 40, 16, 16);
  });
  // Counted once the window has painted, and again once the box has painted too: the box's cache is made at
  // its first paint, and it is that cache the destroyed canvas must give back.
  Pump();
  const int withoutBox = MemoryDcCount();
  const int entry = first.box.AttachImageBox(first.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             SolidPng(16, 0xFFFF0000));
  InvalidateRect(first.window, nullptr, FALSE);
  Pump();
  ASSERT_GT(first.box.RenderCount(), 0) << "the box has painted";
  ASSERT_GT(MemoryDcCount(), withoutBox) << "the box keeps its picture in memory DCs";
  // DestroyWindow sends its destroy messages before it returns, so the checks below need no Pump.
  DestroyWindow(first.window);
  EXPECT_EQ(first.box.Window(), nullptr);
  EXPECT_TRUE(ImageBoxList()[static_cast<size_t>(entry - 1)].free);
  // Equality with the earlier count means the destroyed box left no memory DC behind.
  EXPECT_EQ(MemoryDcCount(), withoutBox);
  // The second box must get the same number as the first, so freed entries are reused before the
  // list grows.
  EXPECT_EQ(second.box.AttachImageBox(second.window, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      SolidPng(16, 0xFF00FF00)),
            entry);
}
