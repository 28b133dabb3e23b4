#include "output/list_format_ef2.h"

#include "output/list_text.h"

std::string Ef2ListBytes(const std::vector<ListRow>& rows, const ListOptions& options) {
  std::string text;
  for (const ListRow& row : rows) {
    text += "<\r\n" + SingleLineText(row.url) + "\r\nreferer: " + SingleLineText(options.siteAddress) + "\r\n>\r\n";
  }
  return text;
}
