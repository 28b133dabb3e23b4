/*
 * Small helpers that read a window's class and text and that install or call window procedures,
 * shared by the skin code.
 */
#include "skin/window_basics.h"

#include <vector>

#include "skin/skin_properties.h"

std::string ClassOf(HWND window) {
  char name[256] = {};
  // A failed call returns 0 and gives an empty string.
  const int length = GetClassNameA(window, name, sizeof name);
  return std::string(name, length > 0 ? static_cast<size_t>(length) : 0);
}

bool ClassIs(HWND window, const char* name) { return lstrcmpiA(ClassOf(window).c_str(), name) == 0; }

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  // The reported length can exceed the real one, so the string is built from the count actually
  // copied.
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  return std::wstring(text.data(), static_cast<size_t>(copied > 0 ? copied : 0));
}

LRESULT ChainTo(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                                             : DefWindowProcW(window, message, wParam, lParam);
  // Done after forwarding, because procedures further down the chain may still look up their
  // properties during this message.
  if (message == WM_NCDESTROY) RemoveSkinProperties(window);
  return result;
}

WNDPROC ReplaceWindowProc(HWND window, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}
