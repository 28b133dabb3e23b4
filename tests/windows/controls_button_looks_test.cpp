// The push-button looks a caller can choose after set-up: flat, accent and toggle buttons, a picture beside the
// text and a face made of an image, read back from the window's surface.
#include <string>

#include "controls_fixture.h"
#include "skin/controls/button.h"

using namespace controls_test;

namespace {

// Violet, far from the accent colour, so that accent faces and outlines stand out in the pixels.
const Pixel kTint = FromColorref(kViolet);

// Takes a new picture of the whole window on each call, so it sees the state at that moment; pump
// first after a change. The point is in the control's own window coordinates.
Pixel At(const SkinnedWindow& window, HWND control, int x, int y) {
  const POINT p = InWindow(window.Get(), control, x, y);
  return window.Shot().At(p.x, p.y);
}

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white.
int Distance(Pixel a, Pixel b) {
  return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b));
}

// Remembers what BM_GETCHECK said when the parent heard BN_CLICKED.
struct ClickLog {
  int clicks = 0;
  // Starts at -1, which is neither BST_CHECKED nor BST_UNCHECKED, so a click that was not heard
  // cannot pass for a state.
  LRESULT checkAtClick = -1;
};

// Subclass procedure for the parent. It asks the button for its state inside the notification,
// which shows whether the state turned before or after the parent was told, then passes the
// message on.
LRESULT CALLBACK LogClicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    ClickLog* log = reinterpret_cast<ClickLog*>(data);
    ++log->clicks;
    log->checkAtClick = SendMessageW(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0);
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

// Sends press and release straight to the button, with positions relative to it. Separate release
// coordinates allow a press that ends outside the button.
void Click(HWND button, int x, int y, int releaseX, int releaseY) {
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, releaseY));
  Pump();
}

// Four 8 x 8 faces side by side in solid colours: normal, hot, pressed, disabled.
std::string FourFaces(const gdip::ARGB (&colours)[4]) {
  gdip::Bitmap faces;
  if (!faces.Create(32, 8)) return {};
  {
    // The graphics object lives in its own block, so it is gone before the bitmap is encoded
    // below.
    gdip::Graphics g;
    g.CreateFromImage(faces);
    for (int i = 0; i < 4; ++i) {
      gdip::SolidBrush brush;
      brush.Create(colours[i]);
      // Face i covers x from 8 * i to 8 * i + 7; the pressed face, i = 2, fills columns 16 to 23.
      g.FillRectangle(brush, 8.0f * i, 0, 8, 8);
    }
  }
  return SaveAsPng(faces);
}

}  // namespace

// Probes use (8, 14): half-way down a 28-pixel button and well left of the short centred text, so
// the pixel belongs to the face and not to a letter.
TEST(ButtonLooks, FlatShowsTheSkinUntilHoveredAccentFillsItsFaceAndOnlyPushButtonsTakeALook) {
  HWND plain = nullptr, flat = nullptr, accent = nullptr, check = nullptr;
  SkinnedWindow window(420, 120, [&](HWND w) {
    plain = MakeChild(w, 0, L"BUTTON", L"OK", BS_PUSHBUTTON, 20, 40, 100, 28);
    flat = MakeChild(w, 0, L"BUTTON", L"OK", BS_PUSHBUTTON, 140, 40, 100, 28);
    accent = MakeChild(w, 0, L"BUTTON", L"OK", BS_PUSHBUTTON, 260, 40, 100, 28);
    check = MakeChild(w, 0, L"BUTTON", L"box", BS_AUTOCHECKBOX, 20, 80, 100, 24);
  }, kViolet);
  EXPECT_TRUE(SetButtonLook(flat, 1));
  EXPECT_TRUE(SetButtonLook(accent, 3));
  EXPECT_FALSE(SetButtonLook(check, 1)) << "a check box keeps its kind";
  EXPECT_FALSE(SetButtonLook(plain, 2)) << "no such look";
  EXPECT_FALSE(SetButtonLook(window.Get(), 1)) << "not a skinned button";
  Pump();
  window.Shot().Save("button_looks");

  EXPECT_FALSE(Near(At(window, plain, 8, 14), kTint, 10)) << "the default face is lighter than the skin";
  EXPECT_TRUE(Near(At(window, flat, 8, 14), kTint, 3)) << Hex(At(window, flat, 8, 14));
  const Pixel accentFace = At(window, accent, 8, 14);
  // The tint is (95, 26, 135) and the accent (34, 202, 221), 61 + 176 + 86 = 323 apart, so the
  // face must come within 160 of the accent. An exact match is not asked for.
  EXPECT_LT(Distance(accentFace, FromColorref(kAccent)), Distance(kTint, FromColorref(kAccent)) / 2)
      << Hex(accentFace);

  SendMessageW(flat, WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
  // The longer pump gives the hover look time to settle before the pixel is read.
  Pump(400);
  window.Shot().Save("button_looks_flat_hot");
  EXPECT_FALSE(Near(At(window, flat, 8, 14), kTint, 10)) << "hovered, the flat button shows a face";
  SendMessageW(flat, WM_MOUSELEAVE, 0, 0);
  Pump();
  EXPECT_TRUE(Near(At(window, flat, 8, 14), kTint, 3)) << "and loses it when the pointer leaves";
}

TEST(ButtonLooks, ToggleStaysDownUntilTheNextClickAndTheParentReadsTheNewState) {
  HWND toggle = nullptr;
  // Declared before the window, so it is destroyed after it. The subclass holds a pointer to this
  // record, and a failed ASSERT leaves the test without reaching RemoveWindowSubclass.
  ClickLog log;
  SkinnedWindow window(
      320, 120, [&](HWND w) { toggle = MakeChild(w, 0, L"BUTTON", L"Auto", BS_PUSHBUTTON, 20, 40, 100, 28, 9); },
      kViolet, L"Lumora controls",
      [&](HWND w) { SetWindowSubclass(w, LogClicks, 1, reinterpret_cast<DWORD_PTR>(&log)); });
  ASSERT_TRUE(SetButtonLook(toggle, 7));
  Pump();
  // The raised face is kept as the reference: the later checks compare against it and not against
  // fixed colours.
  const Pixel up = At(window, toggle, 8, 14);

  Click(toggle, 10, 10, 10, 10);
  EXPECT_EQ(log.clicks, 1);
  EXPECT_EQ(log.checkAtClick, BST_CHECKED) << "turned before the parent heard of the click";
  EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
  const Pixel down = At(window, toggle, 8, 14);
  window.Shot().Save("button_toggle_down");
  EXPECT_FALSE(Near(down, up, 6)) << "it stays down after the release: " << Hex(down) << " " << Hex(up);

  // The button is 100 pixels wide, so a release at x = 200 is outside it. Both the click count and
  // the checked state must stay as they were.
  Click(toggle, 10, 10, 200, 10);
  EXPECT_EQ(log.clicks, 1) << "a release off the button is no click";
  EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);

  Click(toggle, 10, 10, 10, 10);
  // The second full click turns the state back, and the parent again reads the new value during
  // the notification.
  EXPECT_EQ(log.checkAtClick, BST_UNCHECKED);
  EXPECT_TRUE(Near(At(window, toggle, 8, 14), up, 6));

  SendMessageW(toggle, BM_SETCHECK, BST_CHECKED, 0);
  Pump();
  EXPECT_TRUE(Near(At(window, toggle, 8, 14), down, 6)) << "BM_SETCHECK puts it down too";
  RemoveWindowSubclass(window.Get(), LogClicks, 1);
}

TEST(ButtonLooks, PictureBesideTheTextAndAFaceMadeOfAnImage) {
  HWND pictured = nullptr, imaged = nullptr;
  SkinnedWindow window(360, 120, [&](HWND w) {
    pictured = MakeChild(w, 0, L"BUTTON", L"Export", BS_PUSHBUTTON, 20, 40, 120, 28);
    imaged = MakeChild(w, 0, L"BUTTON", L"Go", BS_PUSHBUTTON, 180, 40, 120, 28);
  }, kViolet);
  // The test owns this list and frees it at the end, after the button that uses it has been
  // destroyed.
  HIMAGELIST images = SolidImageList(RGB(220, 0, 0));
  ASSERT_TRUE(SetButtonImage(pictured, images, 0));
  // The order matters: normal, hot, pressed, disabled. Each has a colour of its own, so a single
  // pixel tells which face was drawn.
  const gdip::ARGB faces[4] = {gdip::MakeArgb(255, 200, 0, 0), gdip::MakeArgb(255, 0, 200, 0),
                               gdip::MakeArgb(255, 0, 0, 200), gdip::MakeArgb(255, 128, 128, 128)};
  ASSERT_TRUE(SetButtonSkin(imaged, FourFaces(faces)));
  Pump();
  const Picture shot = window.Shot();
  shot.Save("button_picture_and_image_face");

  // The picture sits left of the middle, the text to its right; both are centred as one.
  int redColumns = 0, firstRed = -1;
  // Walks one row across the 120-pixel button and counts the red columns. The violet skin has a
  // red value of only 95, below the limit of 180, so it is not counted; the picture is 16 wide,
  // hence exactly 16 columns.
  for (int x = 0; x < 120; ++x) {
    const POINT p = InWindow(window.Get(), pictured, x, 14);
    if (Red(shot.At(p.x, p.y)) > 180 && Green(shot.At(p.x, p.y)) < 60) {
      ++redColumns;
      if (firstRed < 0) firstRed = x;
    }
  }
  EXPECT_EQ(redColumns, 16);
  EXPECT_GT(firstRed, 10);
  EXPECT_LT(firstRed, 50);

  // x = 6 is left of the centred text. The expected 0xC80000 is the normal face, red 200.
  const POINT middle = InWindow(window.Get(), imaged, 6, 14);
  EXPECT_TRUE(Near(shot.At(middle.x, middle.y), 0xC80000, 12)) << Hex(shot.At(middle.x, middle.y));
  SendMessageW(imaged, WM_MOUSEMOVE, 0, MAKELPARAM(30, 10));
  Pump(400);
  EXPECT_TRUE(Near(At(window, imaged, 6, 14), 0x00C800, 12)) << "the hot face";
  // The pointer leaves before the button is disabled, so the hover state is over when the last
  // face is read.
  SendMessageW(imaged, WM_MOUSELEAVE, 0, 0);
  EnableWindow(imaged, FALSE);
  Pump();
  EXPECT_TRUE(Near(At(window, imaged, 6, 14), 0x808080, 12)) << "the disabled face";
  ASSERT_TRUE(SetButtonSkin(imaged, std::string()));
  // The button goes before the image list, so the list is not freed while the button could still
  // draw from it.
  DestroyWindow(pictured);
  ImageList_Destroy(images);
}
