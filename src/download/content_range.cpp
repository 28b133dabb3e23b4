#include "download/content_range.h"

#include <cctype>

namespace {

// Reads the decimal number at `at`, moving past it; -1 when there is none or it would not fit.
int64_t ReadNumber(const std::string& text, size_t& at) {
  const size_t start = at;
  int64_t value = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    if (value > (INT64_MAX - 9) / 10) return -1;
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at == start ? -1 : value;
}

bool Skip(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

ContentRange ParseContentRange(const std::string& value) {
  ContentRange range;
  size_t at = value.find_first_not_of(' ');
  if (at == std::string::npos || value.compare(at, 6, "bytes ") != 0) return range;
  at += 6;
  ContentRange parsed;
  if (!Skip(value, at, '*')) {
    parsed.first = ReadNumber(value, at);
    if (parsed.first < 0 || !Skip(value, at, '-')) return range;
    parsed.last = ReadNumber(value, at);
    if (parsed.last < parsed.first) return range;
  }
  if (!Skip(value, at, '/')) return range;
  parsed.total = ReadNumber(value, at);
  if (parsed.total < 0 || value.find_first_not_of(' ', at) != std::string::npos) return range;
  if (parsed.last >= parsed.total) return range;
  return parsed;
}
