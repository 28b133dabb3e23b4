#include <windows.h>

#include "cli/console_output.h"
#include "cli/write_all.h"
#include "web/wide_text_win.h"

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// A redirected standard error gets the code page the console would show; without a console, the system's.
std::string InConsoleCodePage(const std::wstring& wide) {
  const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetACP();
  const int needed = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string bytes(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], needed, nullptr, nullptr);
  return bytes;
}

}  // namespace

bool StandardErrorIsTerminal() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }

void WriteErrorText(const std::string& gbkText) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  std::wstring wide = WideFromText(gbkText);
  if (IsConsole(handle)) {
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::wstring lines;
  for (const wchar_t c : wide) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  WriteAll(handle, InConsoleCodePage(lines));
}

bool StandardErrorTakesSequences() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!IsConsole(handle) || !GetConsoleMode(handle, &mode)) return false;
  // ENABLE_VIRTUAL_TERMINAL_PROCESSING (Windows 10 and later); an older console refuses it.
  constexpr DWORD kTerminalSequences = 0x0004;
  return (mode & kTerminalSequences) || SetConsoleMode(handle, mode | kTerminalSequences);
}

int StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : 80;
}

bool WriteStandardOutput(const std::string& bytes) { return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes); }
