#pragma once
// MainWindow's child controls, created at their places with their initial texts and settings.
#include <windows.h>

struct MainWindowControls {
  HWND urlBox = nullptr;      // drop-down combo box
  HWND urlBoxEdit = nullptr;  // its edit field, where the keys and most clicks arrive
  HWND urlBoxIcon = nullptr;  // canvas for image D
  HWND resultList = nullptr;  // report-style list view, one row per VideoRow
  HWND statusIcon = nullptr;  // canvas for image C
  HWND statusLine = nullptr;  // transparent label
  HFONT statusFont = nullptr;
};

// StatusLine's texts are white on the theme colour, without shadow.
constexpr COLORREF kStatusTextColour = RGB(255, 255, 255);

MainWindowControls CreateMainWindowControls(HWND window);
// Frees what the controls use but do not own (the status font); call when the window is destroyed.
void FreeMainWindowControls(MainWindowControls& controls);
