// Start-up of Lumora.exe against a bare Win32 window, as a user launching them sees it: from CreateProcess to
// the first visible top-level window of the new process, polled every millisecond. Launches alternate between
// the programs. With --phases it runs Lumora's start order in this process and times its parts instead.
//
//   startup_bench.exe LAUNCHES PROGRAM.exe [PROGRAM.exe ...]   ("bare" names this program's bare window)
//   startup_bench.exe --phases
//   startup_bench.exe --bare-window                          (what "bare" launches)
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../assets/app_resources.h"
#include "bench_clock.h"
#include "app/main_window.h"
#include "image/gdiplus_runtime.h"
#include "image/image_ops.h"
#include "image/image_strip.h"
#include "image/resource_bytes.h"
#include "skin/controls/skinned_controls.h"
#include "skin/skin.h"
#include "skin/skin_images.h"

namespace {

double Now() { return SecondsNow() * 1000; }  // milliseconds

LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

int RunBareWindow() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BareWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"BareWindow";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                700, 436, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

struct VisibleSearch {
  DWORD processId;
  bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<VisibleSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == s->processId && IsWindowVisible(window)) {
    s->found = true;
    return FALSE;
  }
  return TRUE;
}

// Milliseconds from CreateProcess to the first visible top-level window of the process; -1 when none shows
// within 20 s.
double TimeLaunch(const std::wstring& commandLine, const std::wstring& folder) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::wstring line = commandLine;
  const double start = Now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    return -1;
  }
  double elapsed = -1;
  while (Now() - start < 20000) {
    VisibleSearch search = {process.dwProcessId, false};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      elapsed = Now() - start;
      break;
    }
    Sleep(1);
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hThread, 5000);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return elapsed;
}

int RunLaunches(int launches, const std::vector<std::wstring>& programs) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<std::vector<double>> times(programs.size());
  for (int round = 0; round < launches; ++round) {
    for (size_t p = 0; p < programs.size(); ++p) {
      std::wstring command = programs[p] == L"bare" ? L"\"" + std::wstring(self) + L"\" --bare-window"
                                                     : L"\"" + programs[p] + L"\"";
      std::wstring path = programs[p] == L"bare" ? std::wstring(self) : programs[p];
      std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
      times[p].push_back(TimeLaunch(command, folder));
      Sleep(300);  // the process before has gone and the machine has settled
    }
  }
  for (size_t p = 0; p < programs.size(); ++p) {
    std::vector<double> sorted = times[p];
    std::sort(sorted.begin(), sorted.end());
    std::printf("%ls:", programs[p].c_str());
    for (double t : times[p]) std::printf(" %.0f", t);
    std::printf(" ms | min %.0f median %.0f max %.0f\n", sorted.front(), sorted[sorted.size() / 2], sorted.back());
  }
  return 0;
}

// Lumora's start order in this process, timed part by part. The images are decoded once on their own right
// after GDI+ starts (cold: the first PNG decode also loads the decoder), then the engine starts and the main
// window is made and painted as main.cpp does.
int RunPhases() {
  const double t0 = Now();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  const double t1 = Now();
  StartGdiplus();
  const double t2 = Now();
  {
    ImageStrip strip;
    strip.LoadStrip(SkinImageBytes(SkinImage::kCheckStrip));
    for (SkinImage image : {SkinImage::kMinimizeGlyph, SkinImage::kCloseGlyph, SkinImage::kArrowDown}) {
      LoadImageFromBytes(SkinImageBytes(image));
    }
    for (int id : {IDR_OPTIONS_BUTTON_IMAGE, IDR_THEME_BUTTON_IMAGE, IDR_STATUS_ICON_IMAGE, IDR_URL_BOX_ICON_IMAGE}) {
      LoadImageFromBytes(ResourceBytes(id));
    }
  }
  const double t3 = Now();
  StartSkinEngine();
  StartSkinnedControls();
  const double t4 = Now();
  MainWindow* window = new MainWindow;
  if (!window->Create(GetModuleHandleW(nullptr), SW_SHOWNORMAL)) return 1;
  const double t5 = Now();
  UpdateWindow(window->handle());
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  const double t6 = Now();
  std::printf("common controls %.1f ms | GDI+ start %.1f ms | image decoding (cold) %.1f ms | engine start %.1f ms | "
              "main window made %.1f ms | first full render %.1f ms | total %.1f ms\n",
              t1 - t0, t2 - t1, t3 - t2, t4 - t3, t5 - t4, t6 - t5, t6 - t0);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 0);  // the window's close effect and the runs are not part of this
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare-window") return RunBareWindow();
  if (argc > 1 && std::string(argv[1]) == "--phases") return RunPhases();
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench LAUNCHES PROGRAM.exe|bare ... | --phases\n");
    return 2;
  }
  std::vector<std::wstring> programs;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    programs.emplace_back(arg.begin(), arg.end());
  }
  return RunLaunches(std::atoi(argv[1]), programs);
}
