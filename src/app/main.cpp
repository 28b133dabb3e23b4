// Program entry: the start order, then the user-interface thread's message loop.
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include "app/main_window.h"
#include "app/skin_hooks.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The engine's and image layer's program-wide objects are statics, constructed before this point.
  skin_hooks::StartSkinEngine();

  // Never destroyed: worker runs still going when the window closes use its operations until the process
  // ends, so it must outlive the program's static destruction.
  MainWindow* mainWindow = new MainWindow;
  if (!mainWindow->Create(instance, showCommand)) return 1;

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
