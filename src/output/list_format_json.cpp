#include "output/list_format_json.h"

#include <nlohmann/json.hpp>

#include "output/list_text.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;

std::string Decoded(const std::string& gbk) { return Utf8FromCodePoints(DecodedText(gbk)); }

Json RowObject(const ListRow& row) {
  Json object;
  object["title"] = Decoded(row.title);
  object["quality"] = Decoded(row.quality);
  object["size"] = Decoded(row.size);
  object["bytes"] = row.bytes >= 0 ? Json(row.bytes) : Json(nullptr);
  object["url"] = Decoded(row.url);
  object["videoId"] = row.videoId.empty() ? Json(nullptr) : Json(Decoded(row.videoId));
  return object;
}

// Every text is valid UTF-8 already; the handler is there so that no text can make the writer throw.
std::string Dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string JsonListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  Json list = Json::array();
  for (const ListRow& row : rows) list.push_back(RowObject(row));
  return Dump(list, kIndent) + "\n";
}

std::string JsonArrayElement(const ListRow& row) {
  // A dumped text holds no raw line break (JSON escapes them), so every line break is one of the dump's own.
  std::string element = std::string(kIndent, ' ');
  for (char c : Dump(RowObject(row), kIndent)) {
    element += c;
    if (c == '\n') element.append(kIndent, ' ');
  }
  return element;
}

std::string JsonLinesListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) text += Dump(RowObject(row), -1) + "\n";
  return text;
}
