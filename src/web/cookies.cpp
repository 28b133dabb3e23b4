/*
 * Merges cookie strings by splitting them into items, comparing the items by name and joining the
 * survivors again. MergeCookies drives the work: names from CookieName decide which old items
 * survive, and JoinDistinct then drops repeated items from the joined text. The splitting and
 * cutting come from the GBK text routines, whose positions are 1-based and whose LeftText gives ""
 * for a count of zero or less; several steps here lean on that. No state is kept between calls.
 */
#include "web/cookies.h"

#include <string_view>
#include <unordered_set>

#include "web/gbk_text.h"

// With `cookies` "a=1; b=2" and `newCookies` "a=deleted; c=3", the merged list is a=deleted, c=3,
// b=2 and the result "c=3; b=2".
std::string MergeCookies(std::string& cookies, std::string& newCookies) {
  cookies = RemoveSpaces(cookies);
  newCookies = RemoveSpaces(newCookies);
  const std::vector<std::string> old = SplitText(cookies, ";");
  std::vector<std::string> merged = SplitText(newCookies, ";");
  // The names in `merged` kept in a set, so a long cookie string is merged in linear time. Old items appended
  // here take part in the later name tests too, so duplicate old names keep the first.
  std::unordered_set<std::string> names;
  names.reserve(merged.size() + old.size());
  // Only old items are tested against the names, so two new items with one name and different
  // values both stay.
  for (const std::string& item : merged) names.insert(CookieName(item));
  for (const std::string& item : old) {
    if (names.insert(CookieName(item)).second) merged.push_back(item);
  }
  static const std::string deleted = "=deleted";
  std::string joined;
  joined.reserve(cookies.size() + newCookies.size() + 2 * merged.size());
  for (const std::string& item : merged) {
    // Deleted items are dropped only now, after the merge: their names had to be in the set to
    // keep the old values out.
    if (item.size() >= deleted.size() && item.compare(item.size() - deleted.size(), deleted.size(), deleted) == 0) {
      continue;
    }
    joined.append(item).append("; ");
  }
  // Cuts the last "; ". With no item left the count is -2 and the result "".
  joined = LeftText(joined, static_cast<int>(joined.size()) - 2);
  cookies = JoinDistinct(joined, "; ");
  return cookies;
}

std::string CookieName(const std::string& item) {
  const int equals = FindInText(item, "=");
  // `equals` is 1-based, so equals - 1 is the number of bytes before the "=": 3 for "ab=1", which
  // keeps "ab". An item that starts with "=" has an empty name.
  return TrimText(equals == -1 ? item : LeftText(item, equals - 1));
}

// `name` must come without outer spaces, since the items' names are trimmed before the comparison.
bool HasCookieName(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& item : list) {
    if (CookieName(item) == name) return true;
  }
  return false;
}

std::string JoinDistinct(const std::string& text, const std::string& separator) {
  const std::vector<std::string> pieces = SplitText(text, separator);
  std::unordered_set<std::string_view> seen;  // views of `pieces`, which outlive it
  seen.reserve(pieces.size());
  std::string out;
  out.reserve(text.size() + separator.size());
  for (const std::string& piece : pieces) {
    if (!seen.insert(piece).second) continue;
    out.append(piece).append(separator);
  }
  // Each kept piece brought a separator, so the last one is cut; without pieces the count is
  // negative and gives "".
  return LeftText(out, static_cast<int>(out.size()) - static_cast<int>(separator.size()));
}

int IndexOfText(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<int>(i) + 1;
  }
  return -1;
}
