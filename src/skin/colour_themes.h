#pragma once
// Colour themes: the one colour every skinned window's client area is painted in, applied to all windows at
// once, and the short text flash that announces a theme.
#include <windows.h>

#include <optional>
#include <string>

// Sets the accent colour (the default 0xDDCA22 unless given; -1 makes it follow the theme colour) and, when
// a colour or an image is given, the theme colour; then re-renders every visible skinned window. With nothing
// given only the accent changes. The program passes just the colour (and mode 4).
void ApplyTheme(const std::string& imagePath = std::string(), const std::string& imageBytes = std::string(),
                std::optional<int> colour = std::nullopt, std::optional<int> accent = std::nullopt,
                std::optional<int> mode = std::nullopt);

// The theme colour every skinned window is painted in: the colour bits of the last colour ApplyTheme was
// given (the engine keeps the value as given, negative ones included). The one place the program reads it.
COLORREF ThemeColour();

// Draws one line of GBK text straight onto the window's screen DC (the foreground window when none is given);
// the next paint removes it. Defaults: font "宋体", height 28, red.
void DrawTextOnWindow(HWND window, const std::string& text, int x, int y,
                      std::optional<std::string> fontName = std::nullopt, std::optional<int> height = std::nullopt,
                      std::optional<COLORREF> colour = std::nullopt);
