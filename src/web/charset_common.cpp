#include "web/charset.h"

#include "web/gb18030.h"
#include "web/gbk_text.h"

namespace {

// GB18030 goes through the program's own codec on every platform, so a page or reply reads the same whatever
// converters the system has.
bool IsGb18030(const std::string& charset) { return EqualsIgnoreAsciiCase(charset, "GB18030"); }

}  // namespace

std::string ConvertCharset(const std::string& bytes, std::string& from, std::string& to, std::optional<int> offset) {
  if (from.empty()) from = "UTF-8";
  if (to.empty()) to = "GB18030";
  std::u32string text;
  if (IsGb18030(from)) {
    text = CodePointsFromGb18030(bytes);
  } else if (!DecodeCharset(bytes, from, text)) {
    return std::string();
  }
  std::string result;
  if (IsGb18030(to)) {
    result = Gb18030FromCodePoints(text);
  } else if (!EncodeCharset(text, to, result)) {
    return std::string();
  }
  if (offset && *offset > 0) result.erase(0, static_cast<size_t>(*offset));
  return result;
}

std::string ConvertCharset(const std::string& bytes) {
  std::string from, to;
  return ConvertCharset(bytes, from, to);
}
