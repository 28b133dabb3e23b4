#pragma once
// Shared pieces of the skin engine's windows-tier tests: the engine started once, a plain top-level test
// window that records what reaches its own procedure, a message pump, pixel reads and GDI/USER object counts.
#include <windows.h>

#include <string>
#include <vector>

// Starts the skin engine once for the test program (GDI+, icon, check-mark strip, defaults).
void EnsureSkinEngine();

// Runs the calling thread's messages for about `milliseconds`.
void PumpFor(int milliseconds);

// A borderless top-level window (popup, like the program's windows) with a procedure that records the
// messages it is handed. It swallows the commands that would start a modal move or size loop and records them.
class TestWindow {
 public:
  TestWindow(int width, int height, DWORD style = WS_POPUP | WS_MINIMIZEBOX, const wchar_t* title = L"Skin test",
             int x = 120, int y = 90);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }
  // Shows the window without taking the activation from the test.
  void Show();
  void Destroy();

  // What the window's own procedure saw.
  std::vector<UINT> messages;
  std::vector<WPARAM> sysCommands;  // WM_SYSCOMMAND wParams
  int nonClientPresses = 0;         // WM_NCLBUTTONDOWN with HTCAPTION
  bool layeredAtClose = false;      // WS_EX_LAYERED when WM_CLOSE arrived
  bool closed = false;
  // When set, the procedure lets WM_SYSCOMMAND go on to DefWindowProc (minimize, close and so on).
  bool passSysCommands = false;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// The pixel at a client point as the window's DC holds it, as 0x00BBGGRR.
COLORREF WindowPixel(HWND window, int x, int y);

// True when the colours differ by at most `tolerance` in each channel.
bool ColourNear(COLORREF a, COLORREF b, int tolerance = 3);

// GDI objects of this process: GetGuiResources where the system counts them, else the in-use entries of the
// process's GDI handle table (Wine's GetGuiResources is a stub that always gives 0).
int GdiObjectCount();
// USER objects of this process: GetGuiResources where counted, else the windows this process owns.
int UserObjectCount();

// Appends a line to the test output folder's figures file (LUMORA_TEST_OUTPUT/skin-figures.txt) and prints it.
void RecordFigure(const std::string& line);
