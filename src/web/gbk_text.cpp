#include "web/gbk_text.h"

#include <limits>

const char kFullWidthSpace[] = "\xA1\xA1";
const char kQuotePlaceholder[] = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

namespace {

unsigned char FoldAscii(unsigned char b) { return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b; }

// Does `what` occur in `text` at byte index i? Case folding only applies to single-byte characters of the
// text, so the trail byte of a Chinese character never folds.
bool MatchesAt(const std::string& text, size_t i, const std::string& what, bool ignoreCase) {
  if (text.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size();) {
    const auto t = static_cast<unsigned char>(text[i + k]);
    const auto w = static_cast<unsigned char>(what[k]);
    if (IsGbkLeadByte(t)) {
      if (t != w) return false;
      if (k + 1 < what.size() && text[i + k + 1] != what[k + 1]) return false;
      k += 2;
      continue;
    }
    if (ignoreCase ? FoldAscii(t) != FoldAscii(w) : t != w) return false;
    ++k;
  }
  return true;
}

bool IsSpaceAt(const std::string& text, size_t i, size_t* width) {
  if (text[i] == ' ') {
    *width = 1;
    return true;
  }
  if (text[i] == kFullWidthSpace[0] && i + 1 < text.size() && text[i + 1] == kFullWidthSpace[1]) {
    *width = 2;
    return true;
  }
  return false;
}

// The first character boundary at or after byte index `at`, walking from the boundary `from` (from <= at).
size_t NextBoundary(const std::string& text, size_t from, size_t at) {
  while (from < at) from += static_cast<size_t>(GbkCharLength(text, from));
  return from;
}

// Index of the first match of `what` at a character boundary from the boundary `from` on, or npos. The
// repeated searches resume here from where the last one stopped, so a whole text is walked once.
size_t FindFromBoundary(const std::string& text, const std::string& what, size_t from, bool ignoreCase) {
  if (ignoreCase || what.empty()) {
    for (size_t i = from; i < text.size(); i += static_cast<size_t>(GbkCharLength(text, i))) {
      if (MatchesAt(text, i, what, ignoreCase)) return i;
    }
    return std::string::npos;
  }
  // Without case folding a match is a plain byte match that starts on a boundary: let the byte search find
  // the candidates and only step the boundaries up to each one.
  size_t boundary = from;
  for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) {
    boundary = NextBoundary(text, boundary, at);
    if (boundary == at) return at;
  }
  return std::string::npos;
}

}  // namespace

int GbkCharLength(const std::string& text, size_t i) {
  return (IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

int FindInText(const std::string& text, const std::string& what, int start, bool ignoreCase) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > text.size()) return -1;
  // Character boundaries before `start` are only known by walking from the beginning.
  const size_t at = FindFromBoundary(text, what, NextBoundary(text, 0, static_cast<size_t>(start - 1)), ignoreCase);
  return at == std::string::npos ? -1 : static_cast<int>(at) + 1;
}

int FindLastInText(const std::string& text, const std::string& what, bool ignoreCase) {
  int last = -1;
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
    if (MatchesAt(text, i, what, ignoreCase)) last = static_cast<int>(i) + 1;
  }
  return last;
}

std::string MidText(const std::string& text, int pos, int count) {
  if (pos < 1 || static_cast<size_t>(pos) > text.size() || count <= 0) return std::string();
  return text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count));
}

std::string LeftText(const std::string& text, int count) {
  if (count <= 0) return std::string();
  return text.substr(0, static_cast<size_t>(count));
}

std::string RightText(const std::string& text, int count) {
  if (count <= 0) return std::string();
  if (static_cast<size_t>(count) >= text.size()) return text;
  return text.substr(text.size() - static_cast<size_t>(count));
}

std::string TrimText(const std::string& text) {
  size_t begin = 0;
  size_t width = 0;
  while (begin < text.size() && IsSpaceAt(text, begin, &width)) begin += width;
  size_t end = text.size();
  while (end > begin) {
    if (text[end - 1] == ' ') {
      --end;
    } else if (end - begin >= 2 && text.compare(end - 2, 2, kFullWidthSpace) == 0) {
      end -= 2;
    } else {
      break;
    }
  }
  return text.substr(begin, end - begin);
}

std::string RemoveSpaces(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t run = 0;  // where the characters kept since the last space begin; copied in one go
  for (size_t i = 0; i < text.size();) {
    size_t width = 0;
    if (IsSpaceAt(text, i, &width)) {
      out.append(text, run, i - run);
      i += width;
      run = i;
      continue;
    }
    i += static_cast<size_t>(GbkCharLength(text, i));
  }
  out.append(text, run, text.size() - run);
  return out;
}

std::vector<std::string> SplitText(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  size_t from = 0;  // byte index where the next piece starts
  size_t boundary = 0;  // the first character boundary at or after `from`
  for (;;) {
    const size_t at = FindFromBoundary(text, separator, boundary, false);
    if (at == std::string::npos) {
      if (from < text.size()) pieces.push_back(text.substr(from));
      return pieces;
    }
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
    boundary = NextBoundary(text, at, from);
  }
}

std::string ReplaceAllText(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty() || text.find(from) == std::string::npos) return text;
  std::string out;
  size_t rest = 0;  // byte index of the text not yet copied
  size_t boundary = 0;
  for (;;) {
    const size_t at = FindFromBoundary(text, from, boundary, false);
    if (at == std::string::npos) break;
    out.append(text, rest, at - rest);
    out += to;
    rest = at + from.size();
    boundary = NextBoundary(text, at, rest);
  }
  if (rest < text.size()) out.append(text, rest, std::string::npos);
  return out;
}

std::string AsciiLower(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); i += GbkCharLength(out, i)) {
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
  }
  return out;
}

std::string AsciiUpper(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); i += GbkCharLength(out, i)) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
  }
  return out;
}

bool EqualsIgnoreAsciiCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && MatchesAt(a, 0, b, true);
}

int64_t ReadInteger(const std::string& text) {
  // Read full-width forms (A3 B0..A3 B9 digits, A3 AB plus, A3 AD minus, A1 A1 space) as ASCII first.
  std::string ascii;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == 0xA3 && i + 1 < text.size()) {
      const auto t = static_cast<unsigned char>(text[i + 1]);
      if (t >= 0xB0 && t <= 0xB9) {
        ascii += static_cast<char>('0' + (t - 0xB0));
        i += 2;
        continue;
      }
      if (t == 0xAB || t == 0xAD) {
        ascii += (t == 0xAB) ? '+' : '-';
        i += 2;
        continue;
      }
    }
    if (b == 0xA1 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA1) {
      ascii += ' ';
      i += 2;
      continue;
    }
    const int n = GbkCharLength(text, i);
    ascii.append(text, i, static_cast<size_t>(n));
    i += static_cast<size_t>(n);
  }
  size_t i = 0;
  while (i < ascii.size() && (ascii[i] == ' ' || (ascii[i] >= '\t' && ascii[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-')) negative = ascii[i++] == '-';
  const int64_t limit = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i) {
    const int digit = ascii[i] - '0';
    if (value > (limit - digit) / 10) return negative ? std::numeric_limits<int64_t>::min() : limit;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}
