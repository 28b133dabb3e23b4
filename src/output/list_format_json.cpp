#include "output/list_format_json.h"

#include <nlohmann/json.hpp>

#include "output/list_text.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kIndent = 2;

Json RowObject(const ListRow& row) {
  Json object;
  object["title"] = Utf8FromGbk(row.title);
  object["quality"] = Utf8FromGbk(row.quality);
  object["size"] = Utf8FromGbk(row.size);
  object["bytes"] = row.bytes >= 0 ? Json(row.bytes) : Json(nullptr);
  object["url"] = Utf8FromGbk(row.url);
  object["videoId"] = row.videoId.empty() ? Json(nullptr) : Json(Utf8FromGbk(row.videoId));
  return object;
}

// The conversion already gives UTF-8; replacing what is not keeps a stray byte from throwing here.
std::string Dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string JsonListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  Json list = Json::array();
  for (const ListRow& row : rows) list.push_back(RowObject(row));
  return Dump(list, kIndent) + "\n";
}

std::string JsonLinesListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) text += Dump(RowObject(row), -1) + "\n";
  return text;
}
