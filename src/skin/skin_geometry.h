#pragma once
// The skin engine's geometry and state rules as plain functions: caption-button strip layout and hit tests,
// the hover-fade state machine, resize zones, the caption title's rectangle and the close effect's frames.
// No window is needed for any of them, so they are tested with plain numbers.
#include <cstddef>
#include <vector>

// Fixed sizes of the skinned caption.
constexpr int kFrameBorder = 3;
constexpr int kMinCaptionHeight = 25;
constexpr int kStripHeight = 22;
constexpr int kCaptionButtonStep = 27;  // a 26-pixel button and its 1-pixel separator
constexpr int kUserButtonWidth = 26;
constexpr int kCloseButtonWidth = 38;
constexpr int kCaptionButtonHeight = 18;
constexpr int kCloseButtonRectWidth = 40;
constexpr int kResizeCorner = 10;
constexpr int kTitleHeight = 42;
constexpr int kIconSize = 17;

// Kinds of caption buttons.
enum CaptionButtonKind {
  kButtonClose = 0,
  kButtonMaximize = 1,
  kButtonMinimize = 2,
  kButtonMainMenu = 3,
  kButtonHelp = 4,
  kButtonUser = 5
};

struct ButtonRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// Width of a strip made of buttons of these widths: their sum, a 1-pixel gap between neighbours and 3 more.
int InitialStripWidth(const std::vector<int>& buttonWidths);

struct StripLayout {
  int stripX = 0;
  int stripHeight = kStripHeight;
  std::vector<ButtonRect> rects;  // one per button, in order
};

// Places the strip at the right end of the caption and the buttons in it: 27 pixels apart from stripX + 2,
// 40 wide for the close button and 26 for the others.
StripLayout LayoutCaptionButtons(int clientRight, int stripWidth, int stripY, const std::vector<int>& kinds);

// 1-based index of the button under (x, y), 0 when none. A point must lie strictly inside a button.
int CaptionButtonHit(int stripX, int stripY, int stripHeight, const std::vector<ButtonRect>& rects, int x, int y);

// The strip's hover zone: two pixels left of it to its right end, from the top to the strip's height.
bool InHoverZone(int stripX, int stripWidth, int stripHeight, int x, int y);

// A press here belongs to the caption buttons, not to dragging or resizing.
bool InStripPressArea(int stripX, int stripWidth, int stripHeight, int x, int y);

// Left edge of the area a button is drawn into (the rectangle starts one pixel right of the drawing).
inline int ButtonDrawX(const ButtonRect& rect) { return static_cast<int>(rect.x) - 1; }
// Where the separator line left of a button is drawn.
inline int SeparatorX(const ButtonRect& rect) { return static_cast<int>(rect.x) - 2; }

// --- hover fade -----------------------------------------------------------------------------------------

struct FadeState {
  int button = 0;  // 1-based caption button, 0 none
  int step = 0;    // 0 to 8
};

struct HoverState {
  int hoveredButton = 0;
  FadeState fadeIn, fadeOut;
  bool fadeTimerOn = false;
  bool mouseTracking = false;
};

struct ButtonPaint {
  int button = 0;
  int alpha = 0;  // highlight alpha: 0 plain, up to 240
};

struct HoverEffects {
  bool startTimer = false;
  bool stopTimer = false;
  std::vector<ButtonPaint> paints;  // in order
};

constexpr int kFadeSteps = 8;
constexpr int kFadeAlphaStep = 30;
constexpr int kFadeTimerMs = 20;

// The pointer moved; `inZone` tells whether it is in the hover zone and `hit` is the button under it.
HoverEffects HoverOnMouseMove(HoverState& state, bool inZone, int hit);
// The pointer left the window.
HoverEffects HoverOnMouseLeave(HoverState& state);
// One tick of the fade timer.
HoverEffects HoverOnTimer(HoverState& state);

// --- resizing -----------------------------------------------------------------------------------------------

enum class ResizeZone { kNone, kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// The zone under (x, y) of a w x h client area: 3-pixel edges away from the corners, 10 x 10 corners.
ResizeZone ResizeZoneAt(int width, int height, int x, int y);
// WM_SYSCOMMAND SC_SIZE code (0xF001 to 0xF008) of a zone, 0 for none.
unsigned ResizeCommand(ResizeZone zone);
// The cursor resource id (IDC_SIZEWE ...) of a zone, 0 for none.
int ResizeCursorId(ResizeZone zone);

// --- caption title --------------------------------------------------------------------------------------------

struct TitleLayout {
  int x0 = 0, y0 = 0;         // where the icon goes and the title area starts
  int width = 0, height = 0;  // the title area
  int textLeft = 0, textTop = 0;
};

TitleLayout LayoutCaptionTitle(int clientWidth, int stripWidth, bool hideIcon);

// --- close effect ---------------------------------------------------------------------------------------------

struct CloseEffectFrame {
  int x = 0, y = 0, width = 0, height = 0;
  int alpha = 0;
  int sleepMs = 0;
};

constexpr int kCloseEffectFrames = 10;

// The ten frames of the close effect for a window at (left, top) of the given size: it shrinks by 2% per frame
// around its centre for five frames and grows back for five, while its alpha falls from 230 to 5.
std::vector<CloseEffectFrame> CloseEffectFrames(int left, int top, int width, int height);

// --- registry --------------------------------------------------------------------------------------------------

// The index a record keeps after the record at `removed` (1-based) leaves the list; 0 for the removed one.
int RenumberedIndex(int index, int removed);
