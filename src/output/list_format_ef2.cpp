#include "output/list_format_ef2.h"

#include "output/list_text.h"

std::string Ef2ListBytes(const std::vector<ListRow>& rows, const ListOptions& options) {
  std::string text;
  // A download manager reads the URL as the reply meant it, escapes decoded; the file is GBK, so a character
  // GBK lacks is "_".
  const std::string referer = GbkFromCodePoints(DecodedLineText(options.siteAddress), "_");
  for (const ListRow& row : rows) {
    text += "<\r\n" + GbkFromCodePoints(DecodedLineText(row.url), "_") + "\r\nreferer: " + referer + "\r\n>\r\n";
  }
  return text;
}
