#include "app/settings_file.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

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

std::string ReadSetting(const char* key, const char* defaultValue) {
  std::vector<wchar_t> value(kLongestValue + 1);
  const DWORD length =
      GetPrivateProfileStringW(kSection, WideFromText(key).c_str(), WideFromText(defaultValue).c_str(), value.data(),
                               static_cast<DWORD>(value.size()), WideFromText(ConfigPath()).c_str());
  return TextFromWide(value.data(), length);
}

void WriteSetting(const char* key, const std::string& value) {
  WritePrivateProfileStringW(kSection, WideFromText(key).c_str(), WideFromText(value).c_str(),
                             WideFromText(ConfigPath()).c_str());
}

int ReadSavedThemeColour() {
  const int64_t colour = ReadInteger(ReadSetting(kColourKey, kDefaultThemeColourText));
  if (colour > INT_MAX) return INT_MAX;
  if (colour < INT_MIN) return INT_MIN;
  return static_cast<int>(colour);
}

bool ReadSavedAutoExport() { return ReadSetting(kAutoExportKey) == "true"; }

void WriteSavedAutoExport(bool checked) { WriteSetting(kAutoExportKey, checked ? "true" : "false"); }

bool ReadSavedClipboardWatch() { return ReadSetting(kClipboardWatchKey) == "true"; }

void WriteSavedClipboardWatch(bool checked) { WriteSetting(kClipboardWatchKey, checked ? "true" : "false"); }

int ReadSavedRunThreads() {
  const std::string text = ReadSetting(kRunThreadsKey);
  if (text.empty()) return kDefaultRunThreads;
  return static_cast<int>(std::clamp<int64_t>(ReadInteger(text), 1, kMaxRunThreads));
}
