#include "output/list_format_downlist.h"

#include "output/list_text.h"
#include "output/safe_file_name.h"
#include "web/gb18030.h"
#include "web/gbk_text.h"

namespace {

const char kUrlField[] = "&fileurl=";

// The reader splits the line at the first "&fileurl=": one inside the name would hand it a URL the title chose.
// Searched byte by byte: "&" is never part of a double-byte character, even after a stray lead byte.
std::string WithoutUrlField(std::string name) {
  const std::string field = kUrlField;
  for (size_t i = 0; i + field.size() <= name.size(); ++i) {
    if (EqualsIgnoreAsciiCase(name.substr(i, field.size()), field)) name[i] = '_';
  }
  return name;
}

}  // namespace

std::string DownlistBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) {
    // The name as the other lists give it, less its ending, and with the escapes as sent. The file is GBK:
    // a character GBK lacks is "_".
    text += "filename=" + WithoutUrlField(GbkFromCodePoints(RowFileStem(row, false), "_")) + kUrlField +
            GbkOnlyText(SingleLineText(row.url), "_") + "\r\n";
  }
  return text;
}
