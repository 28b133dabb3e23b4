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

void WriteMessageLine(const std::string& gbkText) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring wide = WideFromText(gbkText) + L"\r\n";
  if (IsConsole(handle)) {
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteAll(handle, InConsoleCodePage(wide));
}

bool WriteStandardOutput(const std::string& bytes) { return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes); }
