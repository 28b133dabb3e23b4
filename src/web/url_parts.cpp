/*
 * Cuts addresses and header lines apart by plain text search. UrlPort and UrlPath both build on
 * UrlHost's result, so a change to how the host is cut out shifts the port and path too.
 */
#include "web/url_parts.h"

#include <climits>
#include <vector>

#include "web/gbk_text.h"
#include "web/text_between.h"

std::string ValueAfterColon(const std::string& line) {
  const int p = FindInText(line, ":");
  if (p == -1) return std::string();
  return TrimText(RightText(line, static_cast<int>(line.size()) - p));
}

std::string UrlHost(const std::string& url, bool lastTwoLabels, bool keepPort) {
  std::string v = AsciiLower(url);
  if (v.empty() || v.back() != '/') v += '/';
  std::string prefix = "https://";
  if (LeftText(v, 8) != prefix) {
    prefix = "http://";
    if (FindInText(v, prefix) == -1) v = prefix + v;
  }
  v = TextBetween(v, prefix, "/");
  if (lastTwoLabels) {
    const std::vector<std::string> labels = SplitText(v, ".");
    if (labels.size() > 1) v = labels[labels.size() - 2] + "." + labels.back();
  }
  if (!keepPort) {
    const int colon = FindInText(v, ":");
    if (colon != -1) v = LeftText(v, colon - 1);
  }
  return v;
}

int UrlPort(const std::string& url) {
  const std::string h = UrlHost(url, false, true);
  const int colon = FindLastInText(h, ":");
  if (colon == -1) return AsciiLower(LeftText(url, 5)) == "https" ? 443 : 80;
  long long port = 0;
  // The 1-based position of the colon is also the 0-based index of the byte after it: in "h:81"
  // colon is 2 and h[2] is '8'.
  for (size_t i = static_cast<size_t>(colon); i < h.size() && h[i] >= '0' && h[i] <= '9'; ++i) {
    port = port * 10 + (h[i] - '0');
    if (port > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(port);
}

std::string UrlPath(const std::string& url) {
  const int a = FindInText(url, UrlHost(url), 1, true);
  const int b = FindInText(url, "/", a, true);
  if (b <= 0) return "/";
  return MidText(url, b, static_cast<int>(url.size()) - b + 1);
}
