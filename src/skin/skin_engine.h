#pragma once
// The skin engine's shared state: the process-wide values, the registry of skinned windows (one
// SkinWindowRecord per window, reached through the window's "Hw_lbID" property) and the start-up routine.
// Everything here is touched only by the thread that owns the windows.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/gdiplus_objects.h"
#include "image/image_strip.h"
#include "skin/control_hooks.h"
#include "skin/memory_dc.h"
#include "skin/skin_geometry.h"
#include "skin/skin_tooltip.h"

// One button of a window's caption strip.
struct CaptionButton {
  int width = kUserButtonWidth;  // drawing width: 26, the close button 38
  int height = kCaptionButtonHeight;
  std::string image;         // the glyph, encoded (PNG)
  std::string restoreImage;  // kind 1 only: the glyph while the window is maximized
  int kind = kButtonUser;
  std::string text;                // tooltip text (GBK)
  std::function<void()> callback;  // action of a user button
  ButtonRect rect;                 // hit and layout rectangle, set by RelayoutCaptionButtons

  // The glyphs decoded once, on first use.
  gdip::Bitmap glyph;
  gdip::Bitmap restoreGlyph;
  bool glyphsDecoded = false;
};

struct SkinWindowRecord {
  HWND hwnd = nullptr;
  int shownRendered = 0;
  int wasHidden = 0;
  int closeEffect = 0;
  int isMoving = 0;
  int isSizing = 0;
  int isRestoring = 0;
  int backgroundErased = 0;
  int isActive = 0;
  int captionHeight = kMinCaptionHeight;
  int showHelpButton = 0;
  int showMenuButton = 0;
  int showMinimizeButton = 0;
  int showMaximizeButton = 0;
  int showCloseButton = 0;
  int showTitle = 1;
  std::vector<CaptionButton> captionButtons;  // left to right; the engine's index i is captionButtons[i - 1]
  int stripX = 0;
  int stripY = 0;
  int stripWidth = 0;
  int stripHeight = kStripHeight;
  int isMaximized = 0;
  int isMinimized = 0;
  int minTrackWidth = 200;
  int minTrackHeight = 150;
  int resizable = 0;
  int skinFrame = 0;
  int dragAnywhere = 0;
  COLORREF titleColour = 0xFFFFFF;
  COLORREF titleOutlineColour = 0x808080;
  std::string titleFontName;  // GBK
  int titleFontSize = 12;
  int titleBold = 1;
  int hotKind = 0;
  HWND hotParent = nullptr;
  SkinTooltip tooltip;
  ControlListsHandle controls;  // the controls layer's lists of this window's controls
  int needsFullPaint = 0;
  MemoryDc skinDc;            // the rendered skin: background, frame, caption, buttons
  MemoryDc captionCacheDc;    // the caption band before title and buttons: restores what they cover
  MemoryDc statusBarCacheDc;  // never used by the program's windows
  MemoryDc backBuffer;        // the composed image WM_PAINT copies to the screen
  int hotId = 0;
  int mouseId = 0;
  HoverState hover;  // hoveredButton, fadeIn, fadeOut, fadeTimerOn, mouseTracking
  int clientWidth = 0;
  int clientHeight = 0;
  int hideIcon = 0;

  // Arguments of SkinWindow the program never passes; kept as given.
  int captionGloss = 0;
  int statusBarHeight = 0;
  std::vector<int> statusBarParts;
  std::string windowImage;
  int windowImageMode = 0;
  int captionTint = -1;
  int captionTintAlpha = 255;
  gdip::Image buttonSkin;
  std::function<void()> mainMenuRoutine;
  std::function<void()> helpRoutine;

  // 1-based access to the caption buttons; null outside 1..count.
  CaptionButton* Button(int i) {
    return i >= 1 && i <= static_cast<int>(captionButtons.size()) ? &captionButtons[i - 1] : nullptr;
  }
  int ButtonCount() const { return static_cast<int>(captionButtons.size()); }
};

struct SkinEngine {
  ULONG_PTR gdiplusToken = 0;
  HICON appIcon = nullptr;
  int controlsSkinned = 0;
  int controlFillAlpha = 0;
  int translucentControls = 0;
  int trackbarOption = 0;
  COLORREF accentColour = 0;
  int listHoverTracking = 0;
  int firstSizePending = 0;
  int themeTint = 0;  // a COLORREF; kept signed because the about window may pass a negative value through
  std::string backgroundImage;
  int backgroundMode = 0;
  int frameBorder = 0;
  ImageStrip checkMarkStrip;
  std::vector<std::unique_ptr<SkinWindowRecord>> windowRecords;
  // The button the last mouse move or press was over (one value for the process).
  int lastHitButton = 0;
};

// The engine's one instance.
SkinEngine& Skin();

constexpr COLORREF kDefaultAccentColour = 0xDDCA22;

// Starts GDI+, loads the icon and the check-mark strip and sets the option defaults. Run once, before any
// window is skinned.
void StartSkinEngine();
// The program's last step, after its message loop: lets go of the engine's own images and shuts GDI+ down.
// GDI+ objects that still exist then are not touched again (gdip::Owned); a second call does nothing.
void StopSkinEngine();

// ControlsSkinned := controlsSkinned; ControlFillAlpha := the alpha when given (TranslucentControls then 1),
// else 160 (and 0); TrackbarOption := the option when given, else 1.
void SetSkinOptions(int controlsSkinned, std::optional<int> controlFillAlpha = std::nullopt,
                    std::optional<int> trackbarOption = std::nullopt);

// 1-based index of the window's record, 0 when it has none.
int FindWindowRecord(HWND window);
// The record at a 1-based index, null outside 1..count.
SkinWindowRecord* RecordAt(int index);
int RecordCount();
// The record a skinned window's "Hw_lbID" leads to; null when the property is missing or out of range.
SkinWindowRecord* RecordOfWindow(HWND window);
int WindowIndexProperty(HWND window);

// WM_NCDESTROY of a skinned window: removes its tools, frees its DCs, gives back its window procedure, drops
// the record and renumbers the windows after it.
void RemoveWindowRecord(HWND window);
