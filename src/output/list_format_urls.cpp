/*
 * Joins the decoded URLs, each ended by a line feed; no rows give an empty text.
 */
#include "output/list_format_urls.h"

#include "output/list_text.h"

std::string UrlListBytes(const std::vector<ListRow>& rows, const ListOptions&) {
  std::string text;
  for (const ListRow& row : rows) text += DecodedLineField(row.url) + "\n";
  return text;
}
