// The skin engine is not part of the program yet: these calls do nothing, so the windows show their plain
// look. Fill each body with the engine's operation of the same name.
#include "app/skin_hooks.h"

namespace skin_hooks {

void StartSkinEngine() {}

void ApplyTheme(int) {}

void SetSkinOptions() {}

void SkinProgramWindow(HWND) {}

void SetCloseEffect(HWND, int) {}

void AddCaptionButton(HWND, const std::string&, const std::string&, CaptionAction) {}

void AttachImageBox(ImageBoxSlot, HWND, const std::string&) {}

void DrawTextOnWindow(HWND, const std::string&, COLORREF, int, int) {}

}  // namespace skin_hooks
