#include "output/json_escapes.h"

// Written out rather than handed to the JSON library: it refuses a whole string for one unknown escape or lone
// surrogate, where a title should keep everything else.

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The unit of "\uXXXX" at `i`, or -1 when there is none.
long UnitAt(const std::u32string& text, size_t i) {
  // The length test comes first, so `i` may lie at or past the end, as it can when a second
  // surrogate is looked for.
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  long unit = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    const int digit = HexValue(text[k]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// 0 can mean "no such escape" because none of these decodes to 0.
char32_t SimpleEscape(char32_t c) {
  switch (c) {
    case '/': return '/';
    case '"': return '"';
    case '\\': return '\\';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

}  // namespace

std::u32string DecodeJsonEscapes(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i++];
      continue;
    }
    if (const char32_t simple = SimpleEscape(text[i + 1])) {
      out += simple;
      i += 2;
      continue;
    }
    const long unit = UnitAt(text, i);
    if (unit < 0) {
      out += text[i++];
      continue;
    }
    const char32_t first = static_cast<char32_t>(unit);
    i += 6;
    if (IsHighSurrogate(first)) {
      const long next = UnitAt(text, i);
      if (next >= 0 && IsLowSurrogate(static_cast<char32_t>(next))) {
        out += static_cast<char32_t>(0x10000 + ((first - 0xD800) << 10) + (static_cast<char32_t>(next) - 0xDC00));
        i += 6;
      } else {
        // `i` stays just after the first unit, so an escape that follows is still decoded in its
        // own right.
        out += kReplacement;
      }
    } else {
      out += IsLowSurrogate(first) ? kReplacement : first;
    }
  }
  return out;
}
