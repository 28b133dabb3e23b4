#include "app/about_window.h"

#include <climits>

#include "app/about_texts.h"
#include "app/command_ids.h"
#include "app/plain_look.h"
#include "app/settings_file.h"
#include "app/skin_hooks.h"
#include "app/theme_cycle.h"
#include "app/window_parts.h"

namespace {

constexpr wchar_t kAboutWindowClass[] = L"LumoraAboutWindow";
constexpr int kWidth = 345;
constexpr int kHeight = 194;
// The about window is themed a little off the main colour.
constexpr int kAboutColourOffset = 10;

constexpr ControlPlace kTextBoxPlace = {8, 32, 328, 152};

}  // namespace

int AboutColour(int savedColour) {
  return savedColour < INT_MIN + kAboutColourOffset ? INT_MIN : savedColour - kAboutColourOffset;
}

namespace {

void CreateTextBox(HWND window) {
  HWND box = CreateChildControl(window, WS_EX_CLIENTEDGE, L"Edit", kAboutText,
                                WS_VSCROLL | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, kTextBoxPlace,
                                kAboutTextBoxId);
  UseDefaultGuiFont(box);
}

// Creation handler: the text box first, so skinning finds it.
void OnCreate(HWND window) {
  CreateTextBox(window);
  ApplyThemeColour(AboutColour(ReadSavedThemeColour()));
  skin_hooks::SetSkinOptions();
  skin_hooks::SkinProgramWindow(window);
}

LRESULT CALLBACK AboutWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_ERASEBKGND:
      PaintPlainBackground(window, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_CLOSE:
      // The owner is enabled again before this window goes, so activation returns to it.
      EnableWindow(GetWindow(window, GW_OWNER), TRUE);
      DestroyWindow(window);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void OpenAboutWindow(HWND owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterProgramWindowClass(instance, kAboutWindowClass, AboutWindowProc)) return;
  // No caption, border, minimize or maximize box: the skin's caption offers only the close button.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  HWND about = CreateWindowExW(0, kAboutWindowClass, L"", WS_POPUP | WS_CLIPCHILDREN, left, top, kWidth, kHeight, owner,
                               nullptr, instance, nullptr);
  if (!about) return;
  EnableWindow(owner, FALSE);
  ShowWindow(about, SW_SHOW);
  UpdateWindow(about);

  MSG msg;
  while (IsWindow(about)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave the quit to the main loop
      break;
    }
    if (got < 0) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EnableWindow(owner, TRUE);
}
