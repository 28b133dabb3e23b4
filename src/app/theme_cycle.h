#pragma once
// The three colour themes ThemeButton steps through, and applying a theme colour to the windows.
#include <windows.h>

#include <string>

struct Theme {
  const char* name;  // GBK, drawn onto the window when the theme is chosen
  int colour;        // COLORREF 0x00BBGGRR, written to config.ini in decimal
};

// 湖蓝 14662942 (the default) -> 天蓝 15507712 -> 紫罗兰 8854111 -> 湖蓝.
extern const Theme kThemeCycle[3];

// The theme that follows the saved "color" text: 天蓝 after "14662942" and after the empty text, 紫罗兰 after
// "15507712", 湖蓝 after "8854111"; nullptr for any other text, which SwitchTheme leaves alone.
const Theme* ThemeAfter(const std::string& savedColour);

// ApplyTheme of the skin engine with this colour (passed on as it is); the plain look and the menus read it
// back from there (skin_hooks::ThemeColour).
void ApplyThemeColour(int colour);

// ThemeButton's action, on the user-interface thread: flash the next theme's name onto `mainWindow`, wait
// 800 ms, apply the theme and save its colour, then let pending messages run. With a saved colour outside
// the cycle only the last step happens.
void SwitchTheme(HWND mainWindow);
