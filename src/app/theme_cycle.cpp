#include "app/theme_cycle.h"

#include "app/main_window_texts.h"
#include "app/message_pump.h"
#include "app/plain_look.h"
#include "app/settings_file.h"
#include "app/skin_hooks.h"

const Theme kThemeCycle[3] = {
    {kLakeBlueThemeName, 14662942},
    {kSkyBlueThemeName, 15507712},
    {kVioletThemeName, 8854111},
};

namespace {

constexpr COLORREF kThemeNameColour = RGB(255, 255, 255);
constexpr int kThemeNameX = 330;
constexpr int kThemeNameY = 23;
constexpr int kThemeNamePauseMs = 800;

}  // namespace

const Theme* ThemeAfter(const std::string& savedColour) {
  if (savedColour.empty()) return &kThemeCycle[1];
  for (int i = 0; i < 3; ++i) {
    if (savedColour == std::to_string(kThemeCycle[i].colour)) return &kThemeCycle[(i + 1) % 3];
  }
  return nullptr;
}

void ApplyThemeColour(int colour) {
  skin_hooks::ApplyTheme(colour);
  RefreshPlainLook();
}

void SwitchTheme(HWND mainWindow) {
  const Theme* next = ThemeAfter(ReadSetting(kColourKey));
  if (next) {
    skin_hooks::DrawTextOnWindow(mainWindow, next->name, kThemeNameColour, kThemeNameX, kThemeNameY);
    Sleep(kThemeNamePauseMs);
    ApplyThemeColour(next->colour);
    WriteSetting(kColourKey, std::to_string(next->colour));
  }
  PumpMessages();
}
