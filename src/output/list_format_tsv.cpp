/*
 * Writes one line per row; DecodedLineField blanks control characters, so the only tabs and line
 * feeds are those added here.
 */
#include "output/list_format_tsv.h"

#include "output/list_text.h"

std::string TsvListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) {
    text += DecodedLineField(row.title) + "\t" + DecodedLineField(row.quality) + "\t" + DecodedLineField(row.size) +
            "\t" + DecodedLineField(row.url) + "\n";
  }
  return text;
}
