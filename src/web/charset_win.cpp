// Windows converters: MultiByteToWideChar / WideCharToMultiByte with the code page named by the charset.
#include <windows.h>

#include <climits>

#include "web/charset.h"
#include "web/gb18030.h"
#include "web/gbk_text.h"

namespace {

struct CharsetCodePage {
  const char* name;
  UINT codePage;
};

// Names must be in lower case here, since CodePageOf lowers only the name it is given. 1200 is
// little-endian UTF-16, which the Windows conversion functions do not accept, so Decode and Encode
// handle it by hand.
constexpr CharsetCodePage kCodePages[] = {
    {"utf-8", CP_UTF8},         {"utf8", CP_UTF8},       {"gbk", 936},          {"gb2312", 936},
    {"cp936", 936},             {"x-gbk", 936},          {"big5", 950},
    {"shift_jis", 932},         {"euc-kr", 949},         {"us-ascii", 20127},   {"ascii", 20127},
    {"iso-8859-1", 28591},      {"windows-1252", 1252},  {"unicode", 1200},     {"utf-16", 1200},
    {"utf-16le", 1200},
};

// Returns 0 for an unknown name. Callers must stop there: to Windows 0 is CP_ACP, the system's own
// code page, and the conversion would go ahead with it.
UINT CodePageOf(const std::string& charset) {
  const std::string lower = AsciiLower(charset);
  for (const auto& entry : kCodePages) {
    if (lower == entry.name) return entry.codePage;
  }
  return 0;
}

// Gives an empty string for empty input, for input too long for the int lengths of the API, and
// when Windows reports failure. DecodeCharset still returns true then; its false means an unknown
// name only.
std::wstring Decode(const std::string& bytes, UINT codePage) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::wstring();
  if (codePage == 1200) {
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::wstring wide(bytes.size() / 2, L'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
      wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return wide;
  }
  const int length = static_cast<int>(bytes.size());
  // The call without a buffer only measures. Flags of 0 let invalid bytes be replaced instead of
  // failing the whole call, and the explicit length means no terminator is counted.
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), length, &wide[0], needed);
  return wide;
}

std::string Encode(const std::wstring& wide, UINT codePage) {
  // The limit keeps the byte count within int even at four bytes per unit.
  if (wide.empty() || wide.size() > INT_MAX / 4) return std::string();
  if (codePage == 1200) {
    std::string bytes;
    for (wchar_t c : wide) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
  }
  const int length = static_cast<int>(wide.size());
  // UTF-8 rejects the default-character arguments; it can encode everything anyway.
  const bool takesDefaultChar = codePage != CP_UTF8;
  // Stays null for every code page, as UTF-8 demands; whether a replacement took place is not
  // asked.
  BOOL* usedDefault = nullptr;
  const char* defaultChar = takesDefaultChar ? "?" : nullptr;
  // Both calls must get the same arguments, or the measured size would not fit what the second one
  // writes.
  const int needed = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, defaultChar, usedDefault);
  if (needed <= 0) return std::string();
  std::string bytes(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), length, &bytes[0], needed, defaultChar, usedDefault);
  return bytes;
}

}  // namespace

bool DecodeCharset(const std::string& bytes, const std::string& charset, std::u32string& text) {
  const UINT codePage = CodePageOf(charset);
  if (codePage == 0) return false;
  const std::wstring wide = Decode(bytes, codePage);
  // wchar_t is a UTF-16 unit on Windows, so the copy is one to one, and surrogate pairs become
  // single code points only in CodePointsFromUtf16.
  text = CodePointsFromUtf16(std::u16string(wide.begin(), wide.end()));
  return true;
}

bool EncodeCharset(const std::u32string& text, const std::string& charset, std::string& bytes) {
  const UINT codePage = CodePageOf(charset);
  if (codePage == 0) return false;
  const std::u16string units = Utf16FromCodePoints(text);
  bytes = Encode(std::wstring(units.begin(), units.end()), codePage);
  return true;
}

// Puts the thread into a single-threaded apartment. ComUninitForThread must run on the same
// thread, since COM counts initialisations per thread.
void ComInitForThread() { CoInitialize(nullptr); }
void ComUninitForThread() { CoUninitialize(); }
