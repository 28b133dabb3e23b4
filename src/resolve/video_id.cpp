/*
 * Takes video ids out of text, from one address or a whole list page.
 */
#include "resolve/video_id.h"

#include "regex/regex_matcher.h"
#include "web/gbk_text.h"

std::string VideoIdFromAddress(const std::string& address) {
  const int slash = FindLastInText(address, "/");
  if (slash == -1) return address;
  return address.substr(static_cast<size_t>(slash));
}

std::vector<std::string> MatchedVideoIds(const char* pattern, const std::string& page) {
  RegexMatcher matcher;
  matcher.Match(pattern, page);
  std::vector<std::string> ids;
  // Matches and groups count from 1; no match gives an empty list, and repeated ids stay repeated.
  for (int i = 1; i <= matcher.MatchCount(); ++i) ids.push_back(matcher.SubMatchText(i, 1));
  return ids;
}
