#pragma once
// Cookie strings as in the "Cookie:" request header: name=value items separated by ";" with optional spaces.
// An item's name is its text before the first "=", trimmed; an item without "=" is its own name. Comparison
// is exact and byte-wise.
#include <string>
#include <vector>

// Merges the cookies a response set into the caller's cookie string: new items first, in the order they were
// set, then the old items whose names were not set again (of two old items with one name the first wins);
// an item whose value is "deleted" goes together with its old value; exact duplicates appear once. All spaces
// are removed from both variables first (so `newCookies` comes back joined by ";" alone); `cookies` receives
// the result, joined by "; ", and a copy is returned.
std::string MergeCookies(std::string& cookies, std::string& newCookies);

std::string CookieName(const std::string& item);
bool HasCookieName(const std::vector<std::string>& list, const std::string& name);

// `text` split at `separator`, exact duplicates dropped (the first kept), joined again with `separator`.
std::string JoinDistinct(const std::string& text, const std::string& separator);

// 1-based index of the first item equal to `text`, -1 if none.
int IndexOfText(const std::vector<std::string>& list, const std::string& text);
