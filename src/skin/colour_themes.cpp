#include "skin/colour_themes.h"

#include <cwchar>

#include "skin/gdi_scoped.h"
#include "skin/skin_engine.h"
#include "skin/window_renderer.h"
#include "web/wide_text_win.h"

namespace {

constexpr char kDefaultFontName[] = "\xCB\xCE\xCC\xE5";  // 宋体

// Callers pause right after a flash. Some window systems (Wine among them) hold what was drawn on a window's
// DC until the thread next finds its queue empty; a look for a message that never comes shows it now.
void ShowDrawingNow(HWND window) {
  GdiFlush();
  constexpr UINT kNoSuchMessage = WM_APP + 0x3FFE;
  MSG msg;
  PeekMessageW(&msg, window, kNoSuchMessage, kNoSuchMessage, PM_NOREMOVE);
}

void RedrawAllWindows() {
  for (int index = 1; index <= RecordCount(); ++index) {
    ControlHookDropBrushes(index);
    ControlHookForgetDropDownLists();
    HWND window = RecordAt(index)->hwnd;
    if (!IsWindowVisible(window)) continue;
    RenderWindow(index, false);
    InvalidateRect(window, nullptr, FALSE);
    InvalidateControlCaches(window, false);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsWindowVisible(child)) InvalidateRect(child, nullptr, TRUE);
    }
  }
}

}  // namespace

void ApplyTheme(const std::string& imagePath, const std::string& imageBytes, std::optional<int> colour,
                std::optional<int> accent, std::optional<int> mode) {
  SkinEngine& skin = Skin();
  const bool accentFollowsTheme = accent.has_value() && *accent == -1;
  if (!accentFollowsTheme)
    skin.accentColour = accent.has_value() ? static_cast<COLORREF>(*accent) : kDefaultAccentColour;
  const bool noImage = imagePath.empty() && imageBytes.empty();
  if (!colour.has_value() && noImage) return;
  if (noImage) {
    skin.backgroundImage.clear();
  } else {
    // Skin images are accepted and kept but not drawn: the program never gives one.
    skin.backgroundImage = imageBytes;
    if (mode.has_value()) skin.backgroundMode = *mode;
  }
  skin.themeTint = colour.has_value() ? *colour : static_cast<int>(GetSysColor(COLOR_BTNFACE));
  if (accentFollowsTheme) skin.accentColour = static_cast<COLORREF>(skin.themeTint);
  RedrawAllWindows();
}

COLORREF ThemeColour() { return static_cast<COLORREF>(Skin().themeTint) & 0x00FFFFFF; }

void DrawTextOnWindow(HWND window, const std::string& text, int x, int y, std::optional<std::string> fontName,
                      std::optional<int> height, std::optional<COLORREF> colour) {
  if (window == nullptr) window = GetForegroundWindow();
  // Without a window GetDC would hand out the whole screen.
  if (window == nullptr) return;
  ScopedGetDC dc(window);
  if (dc.Get() == nullptr) return;
  LOGFONTW logfont = {};
  logfont.lfHeight = height.value_or(28);
  logfont.lfCharSet = GB2312_CHARSET;
  const std::wstring face = WideFromText(fontName.value_or(kDefaultFontName));
  wcsncpy(logfont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  ScopedGdiObject<HFONT> font(CreateFontIndirectW(&logfont));
  {
    ScopedSelectObject selected(dc.Get(), font.Get());
    const int oldMode = SetBkMode(dc.Get(), TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc.Get(), colour.value_or(RGB(255, 0, 0)));
    const std::wstring wide = WideFromText(text);
    TextOutW(dc.Get(), x, y, wide.c_str(), static_cast<int>(wide.size()));
    SetTextColor(dc.Get(), oldColour);
    SetBkMode(dc.Get(), oldMode);
  }
  ShowDrawingNow(window);
}
