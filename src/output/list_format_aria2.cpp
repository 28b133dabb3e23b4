#include "output/list_format_aria2.h"

#include "output/list_text.h"
#include "output/safe_file_name.h"

namespace {

// aria2 reads a line that starts with white space as an option of the URI before it.
std::string UriLine(const ListRow& row) {
  std::string line = DecodedLineField(row.url);
  const size_t start = line.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : line.substr(start);
}

}  // namespace

std::string Aria2ListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) {
    text += UriLine(row) + "\n";
    text += "  out=" + Utf8FromCodePoints(RowFileStem(row, true)) + RowFileEnding(row) + "\n";
  }
  return text;
}
