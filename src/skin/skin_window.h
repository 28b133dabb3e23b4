#pragma once
// Turning an ordinary top-level window into a skinned one.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "image/gdiplus_objects.h"

// The optional arguments of SkinWindow; an argument left empty takes its default.
struct SkinWindowOptions {
  std::optional<int> captionHeight;    // 0; anything below 25 becomes 25
  std::optional<int> skinFrame;        // 1; the caption tooltips are made only when given non-zero
  std::optional<int> resizable;        // 1
  std::optional<int> helpButton;       // 0
  std::optional<int> menuButton;       // 0
  std::optional<int> showTitle;        // 1
  std::optional<int> captionGloss;     // 0
  std::optional<int> statusBarHeight;  // 0: none
  std::optional<std::vector<int>> statusBarParts;
  std::optional<std::string> windowImage;   // empty
  std::optional<int> windowImageMode;       // BackgroundMode
  std::optional<int> captionTint;           // -1: none
  std::optional<int> captionTintAlpha;      // 255
  std::optional<int> hideCloseButton;       // 0
  std::optional<int> hideIcon;              // 0
  const gdip::Image* buttonSkin = nullptr;  // given when not null; copied when it holds a picture
  std::optional<int> dragAnywhere;          // 1
};

// The options both program windows are skinned with: a frame with tooltips, not resizable, no main-menu
// button, no caption tint, the close button shown.
SkinWindowOptions ProgramWindowOptions();

// Builds the window's record and caption buttons, skins its child controls and installs the skinned window
// procedure. Paints nothing: the window is rendered when it is shown or painted. A second call on the same
// window does nothing.
void SkinWindow(HWND window, const SkinWindowOptions& options = SkinWindowOptions());
