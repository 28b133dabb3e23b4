/*
 * Cuts out the piece between two markers by searching twice, the second search starting right
 * behind the first match, so the markers never overlap.
 */
#include "web/text_between.h"

#include "web/gbk_text.h"

std::string TextBetween(const std::string& text, const std::string& left, const std::string& right, int start,
                        bool caseSensitive) {
  const std::string leftMarker = ReplaceAllText(left, kQuotePlaceholder, "\"");
  const std::string rightMarker = ReplaceAllText(right, kQuotePlaceholder, "\"");
  int d = FindInText(text, leftMarker, start, !caseSensitive);
  if (d != -1) d += static_cast<int>(leftMarker.size());
  const int c = d == -1 ? -1 : FindInText(text, rightMarker, d, !caseSensitive);
  if (d == -1 || c == -1) return std::string();
  // In "a=12;" with markers "a=" and ";", d is 3 and c is 5, giving "12".
  return MidText(text, d, c - d);
}
