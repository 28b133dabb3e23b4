#include "app/wide_buffer.h"

#include <algorithm>

namespace {
bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
}  // namespace

size_t WholeCharacterUnits(const std::wstring& text, size_t units) {
  if (units >= text.size()) return text.size();
  return units > 0 && IsHighSurrogate(text[units - 1]) ? units - 1 : units;
}

void CopyToWideBuffer(const std::wstring& text, wchar_t* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return;
  const size_t length = WholeCharacterUnits(text, capacity - 1);
  text.copy(buffer, length);
  buffer[length] = L'\0';
}
