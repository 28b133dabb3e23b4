// What a repaint of a skinned window costs: a full render (skin, frame, title, caption buttons, back buffer and
// the copy to the screen) against the back-buffer copy that every later WM_PAINT does.
//   skin_render_bench.exe [renders] [presents]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "skin/controls/skinned_controls.h"
#include "bench_clock.h"
#include "skin/skin.h"

namespace {

double Now() { return SecondsNow(); }

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int main(int argc, char** argv) {
  const int renders = argc > 1 ? std::atoi(argv[1]) : 300;
  const int presents = argc > 2 ? std::atoi(argv[2]) : 3000;
  StartSkinEngine();
  StartSkinnedControls();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"SkinRenderBench";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"Lumora V2.0", WS_POPUP | WS_MINIMIZEBOX, 100, 100, 700, 436,
                                nullptr, nullptr, wc.hInstance, nullptr);
  ApplyTheme("", "", 14662942, std::nullopt, 4);
  SetSkinOptions(1, 0, 0);
  SkinWindow(window, ProgramWindowOptions());
  AddCaptionButton(window, "", "\xD1\xA1\xCF\xEE", nullptr);
  AddCaptionButton(window, "", "\xBB\xBB\xB7\xF4", nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump();
  const int index = FindWindowRecord(window);

  for (int i = 0; i < 10; ++i) RenderWindow(index, true);
  double start = Now();
  for (int i = 0; i < renders; ++i) RenderWindow(index, true);
  GdiFlush();
  const double render = (Now() - start) / renders;

  start = Now();
  for (int i = 0; i < renders; ++i) RenderWindow(index, false);
  GdiFlush();
  const double offscreen = (Now() - start) / renders;

  for (int i = 0; i < 10; ++i) PresentBackBuffer(index);
  start = Now();
  for (int i = 0; i < presents; ++i) PresentBackBuffer(index);
  GdiFlush();
  const double present = (Now() - start) / presents;

  std::printf("700 x 436 skinned window, 4 caption buttons\n");
  std::printf("full render (RenderWindow, present):  %8.1f us  (%d runs)\n", render * 1e6, renders);
  std::printf("render without presenting (theme change): %8.1f us\n", offscreen * 1e6);
  std::printf("back-buffer paint (PresentBackBuffer): %8.1f us  (%d runs)\n", present * 1e6, presents);
  std::printf("ratio: %.1f\n", render / present);
  DestroyWindow(window);
  Pump();
  return 0;
}
