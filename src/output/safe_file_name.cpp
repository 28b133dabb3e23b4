#include "output/safe_file_name.h"

#include <cstring>

#include "output/list_text.h"
#include "web/gbk_text.h"

namespace {

constexpr char kUnsafeChars[] = "\\/:*?\"<>|";

const char* const kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5",
                                    "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5",
                                    "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$"};

std::string ReplaceUnsafeChars(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); i += StrictGbkCharLength(out, i)) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 || c == 0x7F || std::strchr(kUnsafeChars, c) != nullptr) out[i] = '_';
  }
  return out;
}

// Windows opens the device whatever the extension, and ignores spaces before it ("nul .txt").
bool NamesDevice(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : kDeviceNames) {
    if (EqualsIgnoreAsciiCase(base, device)) return true;
  }
  return false;
}

size_t CharCount(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += StrictGbkCharLength(text, i)) ++count;
  return count;
}

std::string FirstChars(const std::string& text, size_t chars) {
  size_t i = 0;
  for (size_t n = 0; n < chars && i < text.size(); ++n) i += StrictGbkCharLength(text, i);
  return text.substr(0, i);
}

void DropTrailingDotsAndSpaces(std::string& text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
}

}  // namespace

std::string SafeFileName(const std::string& stem, const std::string& ending) {
  const std::string safeEnding = ReplaceUnsafeChars(ending);
  std::string safeStem = ReplaceUnsafeChars(stem);
  if (NamesDevice(safeStem + safeEnding)) safeStem = "_" + safeStem;
  const size_t endingChars = CharCount(safeEnding);
  if (endingChars < kMaxFileNameChars) {
    safeStem = FirstChars(safeStem, kMaxFileNameChars - endingChars);
  }
  std::string name = safeStem + safeEnding;
  if (endingChars >= kMaxFileNameChars) name = FirstChars(name, kMaxFileNameChars);
  DropTrailingDotsAndSpaces(name);
  return name.empty() ? "_" : name;
}
