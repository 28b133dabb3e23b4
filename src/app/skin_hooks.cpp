// The program's calls into the skin engine, with the few values the program always gives it.
#include "app/skin_hooks.h"

#include "skin/controls/control_setup.h"
#include "skin/controls/image_box.h"
#include "skin/controls/progress_bar.h"
#include "skin/controls/skinned_controls.h"
#include "skin/skin.h"

namespace skin_hooks {

namespace {

// The program never gives a skin image, an accent colour or another placement than 4.
constexpr int kBackgroundMode = 4;

}  // namespace

void StartSkinEngine() {
  ::StartSkinEngine();
  StartSkinnedControls();
}

void ApplyTheme(int colour) { ::ApplyTheme(std::string(), std::string(), colour, std::nullopt, kBackgroundMode); }

void StopSkinEngine() { ::StopSkinEngine(); }

COLORREF ThemeColour() { return ::ThemeColour(); }

void SetSkinOptions() { ::SetSkinOptions(1, 0, 0); }

void SkinProgramWindow(HWND window) { ::SkinWindow(window, ProgramWindowOptions()); }

void SetCloseEffect(HWND window, int kind) { ::SetCloseEffect(window, kind); }

void AddCaptionButton(HWND window, const std::string& image, const std::string& text, CaptionAction action) {
  ::AddCaptionButton(window, image, text, action);
}

void AttachImageBox(ImageBoxSlot box, HWND canvas, const std::string& image) {
  // Made at the first attach, after the engine: they go before it at program end.
  static ImageBox boxes[2];
  ImageBox& target = boxes[box == ImageBoxSlot::kStatusIcon ? 0 : 1];
  target.AttachImageBox(canvas, std::nullopt, std::nullopt, std::nullopt, std::nullopt, image);
}

void SetControlTextColour(HWND control, COLORREF colour) { ::SetControlTextColour(control, colour); }

void DrawTextOnWindow(HWND window, const std::string& text, COLORREF colour, int x, int y) {
  ::DrawTextOnWindow(window, text, x, y, std::nullopt, std::nullopt, colour);
}

void PaintProgressCell(HDC dc, const RECT& cell, double fraction) { ::PaintProgressCell(dc, cell, fraction); }

}  // namespace skin_hooks
