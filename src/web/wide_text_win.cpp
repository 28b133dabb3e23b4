#include "web/wide_text_win.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "web/gb18030.h"
#include "web/gbk_text.h"

namespace {

void AppendWideFromGbk(const char* gbk, size_t size, std::wstring& wide) {
  if (size == 0 || size > INT_MAX) return;
  const int length = static_cast<int>(size);
  const int needed = MultiByteToWideChar(kGbkCodePage, 0, gbk, length, nullptr, 0);
  if (needed <= 0) return;
  const size_t at = wide.size();
  wide.resize(at + static_cast<size_t>(needed));
  MultiByteToWideChar(kGbkCodePage, 0, gbk, length, &wide[at], needed);
}

// Code page 936 bytes of the wide text; `exact` says whether every character had its own GBK form.
std::string GbkFromWide(const wchar_t* wide, size_t length, DWORD flags, bool* exact) {
  if (exact) *exact = true;
  if (length == 0 || length > INT_MAX / 2) return std::string();
  const int n = static_cast<int>(length);
  BOOL usedDefault = FALSE;
  BOOL* used = exact ? &usedDefault : nullptr;
  const int needed = WideCharToMultiByte(kGbkCodePage, flags, wide, n, nullptr, 0, nullptr, used);
  if (needed <= 0) return std::string();
  std::string gbk(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(kGbkCodePage, flags, wide, n, &gbk[0], needed, nullptr, used);
  if (exact) *exact = !usedDefault;
  return gbk;
}

}  // namespace

std::wstring WideFromText(const std::string& text) {
  std::wstring wide;
  // Runs of GBK go to the system's converter whole; each four-byte sequence between them is decoded here.
  size_t run = 0;
  for (size_t i = 0; i < text.size();) {
    if (!IsGb18030FourByteAt(text, i)) {
      i += IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
      continue;
    }
    AppendWideFromGbk(text.data() + run, i - run, wide);
    const char32_t c = Gb18030FourByteCodePoint(reinterpret_cast<const unsigned char*>(text.data()) + i);
    const std::u16string units = Utf16FromCodePoints(std::u32string(1, c ? c : U'\uFFFD'));
    wide.append(units.begin(), units.end());
    i += 4;
    run = i;
  }
  AppendWideFromGbk(text.data() + run, text.size() - run, wide);
  return wide;
}

std::string TextFromWide(const wchar_t* wide, size_t length) {
  // WC_NO_BEST_FIT_CHARS: a character GBK lacks must show as not converted (the documented use of the flag,
  // with lpUsedDefaultChar) instead of becoming a look-alike, so that it gets its four-byte form.
  // Code page 936 has no character for a surrogate: text holding one goes straight to the program's own path,
  // which joins pairs and names a lone one as missing.
  const bool surrogates = std::any_of(wide, wide + length, [](wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; });
  if (!surrogates) {
    bool exact = true;
    std::string gbk = GbkFromWide(wide, length, WC_NO_BEST_FIT_CHARS, &exact);
    if (exact) return gbk;
  }
  return Gb18030FromCodePoints(CodePointsFromUtf16(std::u16string(wide, wide + length)));
}

std::string TextFromWide(const std::wstring& wide) { return TextFromWide(wide.data(), wide.size()); }

std::string GbkBestFitFromWide(const std::wstring& wide) { return GbkFromWide(wide.data(), wide.size(), 0, nullptr); }
