#include "output/list_format_ef2.h"

#include "output/list_text.h"
#include "web/gb18030.h"

std::string Ef2ListBytes(const std::vector<ListRow>& rows, const ListOptions& options) {
  std::string text;
  // The file is GBK: a character GBK lacks is "_".
  for (const ListRow& row : rows) {
    text += "<\r\n" + GbkOnlyText(SingleLineText(row.url), "_") + "\r\nreferer: " +
            GbkOnlyText(SingleLineText(options.siteAddress), "_") + "\r\n>\r\n";
  }
  return text;
}
