/*
 * Keeps the program's settings as text in one section of config.ini in the run directory.
 * SetConfigPath has to run before anything is read or written, since each access builds on the
 * stored path. Most typed readers go through ReadSetting and then convert or clamp the text, so a
 * hand-edited file still gives a value in range. The download folder takes its own way: it is
 * written as percent-escaped ASCII and read back as wide text, so its characters don't depend on a
 * code page.
 */
#include "app/settings_file.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "download/download_settings.h"
#include "resolve/run_settings.h"
#include "web/gbk_text.h"
#include "web/wide_text_win.h"

namespace {

constexpr wchar_t kSection[] = L"set";
constexpr DWORD kLongestValue = 10240;

std::string& ConfigPathValue() {
  static std::string path;
  return path;
}

}  // namespace

void SetConfigPath(const std::string& runDirectory) { ConfigPathValue() = runDirectory + "\\config.ini"; }

const std::string& ConfigPath() { return ConfigPathValue(); }

namespace {

std::wstring ReadWideSetting(const char* key, const char* defaultValue) {
  // One element more than the longest value, for the terminator; longer values are cut off. The
  // returned length leaves the terminator out.
  std::vector<wchar_t> value(kLongestValue + 1);
  const DWORD length =
      GetPrivateProfileStringW(kSection, WideFromText(key).c_str(), WideFromText(defaultValue).c_str(), value.data(),
                               static_cast<DWORD>(value.size()), WideFromText(ConfigPath()).c_str());
  return std::wstring(value.data(), length);
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  return -1;
}

// The wide text of UTF-8 `bytes`; false when they are not UTF-8.
bool WideFromUtf8(const std::string& bytes, std::wstring& wide) {
  if (bytes.empty()) return true;
  // The first call only measures. MB_ERR_INVALID_CHARS makes it return 0 for malformed bytes, and
  // `wide` is then left untouched.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                       nullptr, 0);
  if (size <= 0) return false;
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), &text[0], size);
  // Appends rather than assigns, because UnescapedSettingText passes the result it has built so
  // far.
  wide += text;
  return true;
}

}  // namespace

std::string ReadSetting(const char* key, const char* defaultValue) {
  const std::wstring value = ReadWideSetting(key, defaultValue);
  return TextFromWide(value.data(), value.size());
}

void WriteSetting(const char* key, const std::string& value) {
  WritePrivateProfileStringW(kSection, WideFromText(key).c_str(), WideFromText(value).c_str(),
                             WideFromText(ConfigPath()).c_str());
}

int ReadSavedThemeColour() {
  const int64_t colour = ReadInteger(ReadSetting(kColourKey, kDefaultThemeColourText));
  // Clamped before the narrowing cast: 3000000000 gives 2147483647 instead of wrapping to a
  // negative number.
  if (colour > INT_MAX) return INT_MAX;
  if (colour < INT_MIN) return INT_MIN;
  return static_cast<int>(colour);
}

// Only the exact text "true" means on; "True" or "1" reads as off.
bool ReadSavedAutoExport() { return ReadSetting(kAutoExportKey) == "true"; }

void WriteSavedAutoExport(bool checked) { WriteSetting(kAutoExportKey, checked ? "true" : "false"); }

bool ReadSavedClipboardWatch() { return ReadSetting(kClipboardWatchKey) == "true"; }

void WriteSavedClipboardWatch(bool checked) { WriteSetting(kClipboardWatchKey, checked ? "true" : "false"); }

int ReadSavedRunThreads() {
  const std::string text = ReadSetting(kRunThreadsKey);
  // An empty value means the default, while a number out of range is pulled to the nearest limit:
  // "0" gives 1.
  if (text.empty()) return kDefaultRunThreads;
  return static_cast<int>(std::clamp<int64_t>(ReadInteger(text), 1, kMaxRunThreads));
}

// Turns the text into UTF-8 and writes each byte outside printable ASCII, and '%' itself, as '%'
// with two hex digits. 中 is E4 B8 AD in UTF-8 and becomes "%E4%B8%AD"; "50%" becomes "50%25",
// which keeps a literal percent sign apart from an escape.
std::string EscapedSettingText(const std::wstring& text) {
  std::string utf8;
  if (!text.empty()) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0) {
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
    }
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const unsigned char c : utf8) {
    if (c >= 0x20 && c < 0x7F && c != '%') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

std::wstring UnescapedSettingText(const std::wstring& text) {
  std::wstring result;
  size_t i = 0;
  while (i < text.size()) {
    // A run of escapes is decoded together: one character's UTF-8 bytes are several escapes.
    std::string bytes;
    size_t end = i;
    // Both digits must lie inside the text, so a '%' at the end or before other characters is
    // copied as it stands.
    while (end + 2 < text.size() && text[end] == L'%' && HexDigit(text[end + 1]) >= 0 &&
           HexDigit(text[end + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[end + 1]) * 16 + HexDigit(text[end + 2]));
      end += 3;
    }
    if (end == i) {
      result += text[i++];
      continue;
    }
    // Escapes that don't form UTF-8, such as "%FF", stay in the result as they were written.
    if (!WideFromUtf8(bytes, result)) result.append(text, i, end - i);
    i = end;
  }
  return result;
}

std::wstring ReadSavedDownloadFolder() { return UnescapedSettingText(ReadWideSetting(kDownloadFolderKey, "")); }

void WriteSavedDownloadFolder(const std::wstring& folder) { WriteSetting(kDownloadFolderKey, EscapedSettingText(folder)); }

int ReadSavedDownloadsAtOnce() {
  const std::string text = ReadSetting(kDownloadsAtOnceKey);
  // With no saved value the default comes from a fresh DownloadSettings, so that number is kept in
  // one place.
  if (text.empty()) return DownloadSettings{}.parallelFiles;
  return static_cast<int>(std::clamp<int64_t>(ReadInteger(text), kMinParallelFiles, kMaxParallelFiles));
}
