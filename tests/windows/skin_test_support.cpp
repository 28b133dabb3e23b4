/*
 * Gives the tests real windows whose own procedure logs what reaches it, a timed message pump, and
 * readings of pixels and handle counts. A TestWindow stores its object pointer in a window
 * property, and its procedure looks that up on each message, so whatever arrives during creation
 * goes unlogged. Posted messages reach the log only while a pump runs, so a test calls PumpFor
 * before checking them. The two counts trust the system's figure unless it is 0, and then count
 * for themselves.
 */
#include "skin_test_support.h"

#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "skin/controls/skinned_controls.h"
#include "skin/skin.h"

// The flag lives as long as the process, so each fixture can call this and only the first call
// starts the engine.
void EnsureSkinEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  StartSkinEngine();
  StartSkinnedControls();
}

void PumpFor(int milliseconds) {
  // The tick counter wraps at 32 bits, so the loop reads the difference as signed: an end of 0x10
  // seen from 0xFFFFFFF0 leaves 0x20, or 32 ms. The test comes last, so even 0 ms drains the queue
  // once.
  const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

namespace {

constexpr wchar_t kClassName[] = L"LumoraSkinTestWindow";

// Registering the same class name twice in a process fails, hence the flag.
void RegisterTestClass() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;  // replaced per window so that it can find its TestWindow
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.lpszClassName = kClassName;
  RegisterClassExW(&wc);
}

}  // namespace

TestWindow::TestWindow(int width, int height, DWORD style, const wchar_t* title, int x, int y) {
  RegisterTestClass();
  hwnd_ = CreateWindowExW(0, kClassName, title, style, x, y, width, height, nullptr, nullptr, GetModuleHandleW(nullptr),
                          nullptr);
  // The property goes on before the procedure is swapped, so Proc finds its object from its first
  // message.
  SetPropW(hwnd_, L"SkinTestWindow", reinterpret_cast<HANDLE>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestWindow::Proc));
}

TestWindow::~TestWindow() { Destroy(); }

void TestWindow::Show() {
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd_);
  PumpFor(50);
}

void TestWindow::Destroy() {
  // DestroyWindow sends WM_NCDESTROY before it returns, so Proc has already cleared hwnd_ by the
  // next line. A second call does nothing.
  if (hwnd_ != nullptr && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

LRESULT CALLBACK TestWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TestWindow*>(GetPropW(window, L"SkinTestWindow"));
  if (self != nullptr) {
    // Logged before the switch, so swallowed messages are in the list too.
    self->messages.push_back(message);
    switch (message) {
      case WM_SYSCOMMAND:
        self->sysCommands.push_back(wParam);
        if (!self->passSysCommands) return 0;
        break;
      case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION) {
          ++self->nonClientPresses;
          return 0;
        }
        break;
      case WM_CLOSE:
        // Read now because DefWindowProc destroys the window on WM_CLOSE.
        self->layeredAtClose = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        self->closed = true;
        break;
      case WM_NCDESTROY:
        // This is the window's last message. Unlinking here keeps a later Destroy from using a
        // dead handle.
        RemovePropW(window, L"SkinTestWindow");
        self->hwnd_ = nullptr;
        break;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

COLORREF WindowPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

bool ColourNear(COLORREF a, COLORREF b, int tolerance) {
  // The channel bytes promote to int, so the difference may go negative before abs. With tolerance
  // 3, 200 matches 203 but not 204.
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

namespace {

// One entry of the GDI handle table the process environment block points to (the same 24-byte layout on
// 64-bit Windows and in Wine).
struct GdiHandleEntry {
  unsigned long long kernelObject;
  unsigned int owner;
  unsigned short unique;
  // Zero marks a free slot; CountGdiHandleTable reads no other field.
  unsigned char type;
  unsigned char flags;
  unsigned long long userObject;
};

// Gives -1 when the query or the table cannot be had, so a caller can tell that from a count.
int CountGdiHandleTable() {
#ifdef _WIN64
  const size_t offset = 0xF8;
#else
  const size_t offset = 0x94;
#endif
  using QueryProcess = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  auto query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  if (query == nullptr || query(GetCurrentProcess(), 0, &basic, sizeof basic, nullptr) != 0) return -1;
  const char* peb = reinterpret_cast<const char*>(basic.PebBaseAddress);
  // The block holds a pointer to the table at this offset, not the table itself.
  const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + offset);
  if (table == nullptr) return -1;
  int count = 0;
  for (int i = 0; i < 0x10000; ++i) {
    if (table[i].type != 0) ++count;
  }
  return count;
}

BOOL CALLBACK CountChild(HWND, LPARAM counter) {
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM counter) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<int*>(counter);
  // EnumChildWindows also visits grandchildren, so CountChild need not recurse.
  EnumChildWindows(window, CountChild, counter);
  return TRUE;
}

}  // namespace

int GdiObjectCount() {
  DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return static_cast<int>(counted);
  return CountGdiHandleTable();
}

int UserObjectCount() {
  DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (counted != 0) return static_cast<int>(counted);
  int windows = 0;
  // This path counts windows only, so its figure compares only with others taken the same way.
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

void RecordFigure(const std::string& line) {
  std::printf("[figure] %s\n", line.c_str());
  const char* folder = std::getenv("LUMORA_TEST_OUTPUT");
  if (folder == nullptr) return;
  std::string path(folder);
  // The tier hands over a Unix path; Wine sees the Unix root as drive Z:.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  // For a folder of /tmp/out this opens Z:/tmp/out/skin-figures.txt, adding to what earlier calls
  // wrote.
  std::ofstream out(path + "/skin-figures.txt", std::ios::app);
  out << line << "\n";
}
