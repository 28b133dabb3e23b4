#include "web/wide_text_win.h"

#include <windows.h>

#include <climits>

std::wstring WideFromGbk(const std::string& gbk) {
  if (gbk.empty() || gbk.size() > INT_MAX) return std::wstring();
  const int length = static_cast<int>(gbk.size());
  const int needed = MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(kGbkCodePage, 0, gbk.data(), length, &wide[0], needed);
  return wide;
}

std::string GbkFromWide(const wchar_t* wide, size_t length) {
  if (length == 0 || length > INT_MAX) return std::string();
  const int n = static_cast<int>(length);
  const int needed = WideCharToMultiByte(kGbkCodePage, 0, wide, n, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string gbk(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(kGbkCodePage, 0, wide, n, &gbk[0], needed, nullptr, nullptr);
  return gbk;
}

std::string GbkFromWide(const std::wstring& wide) { return GbkFromWide(wide.data(), wide.size()); }
