#include "output/list_format_aria2.h"

#include "output/list_text.h"
#include "output/safe_file_name.h"

namespace {

const char kDefaultEnding[] = ".mp4";
constexpr size_t kMaxEndingChars = 8;

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string UrlFileEnding(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (pathStart == std::string::npos) return kDefaultEnding;
  const size_t pathEnd = url.find_first_of("?#", pathStart);
  const std::string path = url.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
  const std::string lastPart = path.substr(path.rfind('/') + 1);
  const size_t dot = lastPart.rfind('.');
  if (dot == std::string::npos) return kDefaultEnding;
  const std::string ending = lastPart.substr(dot + 1);
  if (ending.empty() || ending.size() > kMaxEndingChars) return kDefaultEnding;
  for (char c : ending) {
    if (!IsAsciiAlnum(c)) return kDefaultEnding;
  }
  return "." + ending;
}

std::string Aria2ListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) {
    text += SingleLineText(row.url) + "\n";
    text += "  out=" + SafeFileName(row.quality + "-" + row.title, UrlFileEnding(row.url)) + "\n";
  }
  return Utf8FromGbk(text);
}
