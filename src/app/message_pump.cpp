/*
 * Drains the thread's queue without waiting, and returns after reposting WM_QUIT, which the loop
 * would otherwise fetch again forever.
 */
#include "app/message_pump.h"

#include <windows.h>

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
