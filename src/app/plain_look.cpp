/*
 * Paints the background, title band and caption with GDI objects shared by all windows of the
 * process. Look() holds two brushes and a font, made when first needed. RefreshPlainLook remakes
 * both brushes from the current theme colour and invalidates the thread's windows, so their next
 * painting picks up the new handles.
 */
#include "app/plain_look.h"

#include "app/program_font.h"
#include "app/skin_hooks.h"
#include "skin/window_basics.h"

namespace {

constexpr int kTitleBandHeight = 28;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct PlainLook {
  HBRUSH background = nullptr;
  HBRUSH band = nullptr;
  HFONT titleFont = nullptr;
};

PlainLook& Look() {
  static PlainLook look;
  return look;
}

// Takes four fifths of each channel, rounded down: 255 becomes 204, 28 becomes 22.
COLORREF Darker(COLORREF colour) {
  return RGB(GetRValue(colour) * 4 / 5, GetGValue(colour) * 4 / 5, GetBValue(colour) * 4 / 5);
}

// Deletes the old brush once the new one is stored, so a handle fetched earlier must not be kept
// across a refresh.
void ReplaceBrush(HBRUSH& brush, COLORREF colour) {
  HBRUSH old = brush;
  brush = CreateSolidBrush(colour);
  if (old) DeleteObject(old);
}

HBRUSH BackgroundBrush() {
  PlainLook& look = Look();
  if (!look.background) ReplaceBrush(look.background, skin_hooks::ThemeColour());
  return look.background;
}

HFONT TitleFont() {
  PlainLook& look = Look();
  if (!look.titleFont) {
    look.titleFont = CreateProgramFont(12, FW_BOLD);
  }
  return look.titleFont;
}

BOOL CALLBACK RepaintTopLevel(HWND window, LPARAM) {
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  // TRUE lets EnumThreadWindows go on to the next window.
  return TRUE;
}

}  // namespace

void RefreshPlainLook() {
  PlainLook& look = Look();
  const COLORREF colour = skin_hooks::ThemeColour();
  ReplaceBrush(look.background, colour);
  ReplaceBrush(look.band, Darker(colour));
  EnumThreadWindows(GetCurrentThreadId(), RepaintTopLevel, 0);
}

void PaintPlainBackground(HWND window, HDC dc) {
  PlainLook& look = Look();
  if (!look.band) ReplaceBrush(look.band, Darker(skin_hooks::ThemeColour()));
  RECT client;
  GetClientRect(window, &client);
  RECT band = client;
  band.bottom = kTitleBandHeight;
  FillRect(dc, &band, look.band);
  RECT rest = client;
  rest.top = kTitleBandHeight;
  FillRect(dc, &rest, BackgroundBrush());

  const std::wstring title = WindowText(window);
  if (title.empty()) return;
  const HGDIOBJ oldFont = SelectObject(dc, TitleFont());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, kWhite);
  RECT text = band;
  text.left += 10;
  DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The DC is the caller's, so its colour, mode and font go back as they were.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// The returned brush still belongs to Look(); the caller must not delete it.
HBRUSH PlainLookLabelColours(HDC dc) {
  SetTextColor(dc, kWhite);
  SetBkMode(dc, TRANSPARENT);
  return BackgroundBrush();
}
