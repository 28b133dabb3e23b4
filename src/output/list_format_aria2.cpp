#include "output/list_format_aria2.h"

#include "output/list_text.h"
#include "output/safe_file_name.h"

std::string Aria2ListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) {
    text += DecodedLineField(row.url) + "\n";
    text += "  out=" + Utf8FromCodePoints(RowFileStem(row, true)) + RowFileEnding(row) + "\n";
  }
  return text;
}
