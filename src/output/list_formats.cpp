/*
 * Ties each format name to its file ending and its writer in one table, and finds formats in it by
 * name. Only "json" has a frame, as its rows need brackets and commas around them.
 */
#include "output/list_formats.h"

#include "output/list_format_aria2.h"
#include "output/list_format_downlist.h"
#include "output/list_format_ef2.h"
#include "output/list_format_json.h"
#include "output/list_format_tsv.h"
#include "output/list_format_urls.h"

namespace {

// The array as JsonListBytes writes it, an element at a time.
const ListFrame kJsonArrayFrame = {"[\n", ",\n", "\n]\n", "[]\n", JsonArrayElement};

}  // namespace

const std::vector<ListFormat>& ListFormats() {
  // Built on the first call and never changed, so the pointers FindListFormat gives stay good.
  static const std::vector<ListFormat> formats = {
      {"tsv", ".tsv", TsvListBytes},
      {"downlist", ".downlist", DownlistBytes},
      {"aria2", ".aria2", Aria2ListBytes},
      {"ef2", ".ef2", Ef2ListBytes},
      {"urls", ".txt", UrlListBytes},
      {"json", ".json", JsonListBytes, &kJsonArrayFrame},
      {"jsonl", ".jsonl", JsonLinesListBytes},
  };
  return formats;
}

const ListFormat* FindListFormat(const std::string& name) {
  for (const ListFormat& format : ListFormats()) {
    if (name == format.name) return &format;
  }
  return nullptr;
}
