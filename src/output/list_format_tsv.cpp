#include "output/list_format_tsv.h"

#include "output/list_text.h"

std::string TsvListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) {
    text += SingleLineText(row.title) + "\t" + SingleLineText(row.quality) + "\t" + SingleLineText(row.size) + "\t" +
            SingleLineText(row.url) + "\n";
  }
  return Utf8FromGbk(text);
}
