#pragma once
// Every call the program makes into the skin engine and the image boxes. All of them are called on the
// user-interface thread.
#include <windows.h>

#include <string>

namespace skin_hooks {

// Start order step 2: StartSkinEngine (GDI+ start-up, AppIcon, check-mark strip, defaults). Called once,
// before any window exists. The program-wide objects of the engine and of the image layer (the two image
// boxes among them) are statics of their units, so they exist before this call and die at program end.
void StartSkinEngine();

// The program's last step, after the message loop: StopSkinEngine (GDI+ is shut down here, once).
void StopSkinEngine();

// ApplyTheme with an empty image path, empty image bytes, `colour` given, the accent omitted and mode 4.
// `colour` is passed on as it is, negative values included (the about colour is the saved colour - 10).
void ApplyTheme(int colour);

// The theme colour the engine paints the windows in: the one store of the applied theme colour, which the
// plain look and the menus read too.
COLORREF ThemeColour();

// SetSkinOptions(1, 0, 0); both program windows call it right before SkinProgramWindow.
void SetSkinOptions();

// SkinWindow with the arguments of both program windows: skinFrame 1, resizable 0, menuButton 0,
// captionTintAlpha 0, hideCloseButton 0, every other argument omitted (buttonSkin an empty image).
void SkinProgramWindow(HWND window);

// SetCloseEffect(window, kind); MainWindow passes 2, the shrink-and-fade effect. The skinned window
// procedure plays it when the window gets WM_CLOSE; the program makes no other call for it.
void SetCloseEffect(HWND window, int kind);

// AddCaptionButton(window, image, text, action): `image` is the encoded glyph (PNG bytes), `text` the GBK
// tooltip text; the engine calls `action` with no arguments on the user-interface thread when the button
// is pressed. MainWindow adds OptionsButton first, then ThemeButton.
using CaptionAction = void (*)();
void AddCaptionButton(HWND window, const std::string& image, const std::string& text, CaptionAction action);

// AttachImageBox(canvas, every optional argument left out, image) on one of MainWindow's two image boxes:
// the first shows image C on StatusIcon, the second image D on UrlBoxIcon. The boxes are owned here.
enum class ImageBoxSlot { kStatusIcon = 1, kUrlBoxIcon = 2 };
void AttachImageBox(ImageBoxSlot box, HWND canvas, const std::string& image);

// The skin answers a label's colour messages with black text; StatusLine sits on the theme colour and shows
// its texts in white. Called after SkinProgramWindow.
void SetControlTextColour(HWND control, COLORREF colour);

// DrawTextOnWindow(window, text, default face and height, colour, x, y): one line straight onto the
// window's screen DC, not kept. `text` is GBK. SwitchTheme flashes the theme name with it.
void DrawTextOnWindow(HWND window, const std::string& text, COLORREF colour, int x, int y);

// The skin's progress track and bar (fraction 0..1) drawn into a cell of a list's row on `dc`.
void PaintProgressCell(HDC dc, const RECT& cell, double fraction);

}  // namespace skin_hooks
