// The program's own list writers, for the GUI tests to check a saved list against: reads rows as UTF-8 lines
// of "title<TAB>quality<TAB>size<TAB>url" (what `lumora_probe rows` prints) and writes the list in a format.
//
//   list_writer FORMAT ROWS_FILE OUT_FILE      FORMAT: a list format's name (downlist, aria2, ef2, urls, json)
// Exit code 0 on success, 1 when a file cannot be read or written, 2 for a usage error or an unknown format.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "output/list_formats.h"
#include "web/wide_text_win.h"

namespace {

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  return wide;
}

std::string Field(std::istringstream& line) {
  std::string field;
  std::getline(line, field, '\t');
  return TextFromWide(WideFromUtf8(field));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: list_writer FORMAT ROWS_FILE OUT_FILE\n", stderr);
    return 2;
  }
  const ListFormat* format = FindListFormat(TextFromWide(argv[1]));
  if (!format) return 2;
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) return 1;
  std::vector<ListRow> rows;
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    std::istringstream line(text);
    ListRow row;
    row.title = Field(line);
    row.quality = Field(line);
    row.size = Field(line);
    row.url = Field(line);
    rows.push_back(row);
  }
  const std::string bytes = format->write(rows, ListOptions());
  std::ofstream out(argv[3], std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
