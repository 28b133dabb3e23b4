#include "regex/ecma_pattern.h"

#include <algorithm>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

int HexValue(char16_t c) {
  if (IsDigit(c)) return static_cast<int>(c - u'0');
  if (c >= u'a' && c <= u'f') return static_cast<int>(c - u'a' + 10);
  if (c >= u'A' && c <= u'F') return static_cast<int>(c - u'A' + 10);
  return -1;
}

// Units of the surrogate range stand for characters beyond U+FFFF in the engine's text (text_code_points.h): a
// pattern's own "\uD83D" is a lone surrogate, which no character of the text is.
constexpr char16_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
bool IsSurrogate(char16_t c) { return c >= kFirstSurrogate && c <= kLastSurrogate; }

const std::u16string kAnything = u"[\\x{0}-\\x{FFFF}]";
const std::u16string kNothing = u"[^\\x{0}-\\x{FFFF}]";

// A character written so that the engine reads it as itself, inside or outside a set.
void AppendLiteral(std::u16string& out, char16_t c) {
  if (IsAsciiLetter(c) || IsDigit(c) || c >= 0x80) {
    out += c;
    return;
  }
  static const char kHex[] = "0123456789ABCDEF";
  out += u"\\x{";
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const unsigned digit = (c >> shift) & 0xF;
    if (digit != 0 || started || shift == 0) {
      out += static_cast<char16_t>(kHex[digit]);
      started = true;
    }
  }
  out += u'}';
}

class Translator {
 public:
  explicit Translator(const std::u16string& pattern) : p_(pattern), n_(pattern.size()) {}

  EnginePattern Run() {
    EnginePattern result;
    groups_ = CountGroups();
    size_t i = 0;
    while (i < n_) {
      if (!Token(i)) return result;
    }
    result.valid = true;
    result.source = std::move(out_);
    if (!topLevelAlternative_) result.prefix = std::move(prefix_);
    return result;
  }

 private:
  // A class atom: a character, or a class escape such as "\d" (then `klass` holds its engine text).
  struct ClassAtom {
    char16_t c = 0;
    std::u16string klass;
    bool escaped = false;  // c came from an escape such as "\uD83D"
  };

  // Capture groups of the whole pattern, so that "\12" can be told from an octal escape.
  int CountGroups() const {
    int count = 0;
    bool inClass = false;
    for (size_t i = 0; i < n_; ++i) {
      const char16_t c = p_[i];
      if (c == u'\\') {
        ++i;
      } else if (inClass) {
        inClass = c != u']';
      } else if (c == u'[') {
        inClass = true;
      } else if (c == u'(' && (i + 1 >= n_ || p_[i + 1] != u'?')) {
        ++count;
      }
    }
    return count;
  }

  // Length of a count quantifier "{m}", "{m,}" or "{m,n}" at i, 0 when the "{" is a plain character.
  size_t CountLength(size_t i) const {
    size_t j = i + 1;
    const size_t firstDigit = j;
    while (j < n_ && IsDigit(p_[j])) ++j;
    if (j == firstDigit) return 0;
    if (j < n_ && p_[j] == u',') {
      ++j;
      while (j < n_ && IsDigit(p_[j])) ++j;
    }
    return (j < n_ && p_[j] == u'}') ? j + 1 - i : 0;
  }

  bool QuantifierAt(size_t i) const {
    if (i >= n_) return false;
    const char16_t c = p_[i];
    return c == u'*' || c == u'+' || c == u'?' || (c == u'{' && CountLength(i) != 0);
  }

  void LiteralAtom(char16_t c, size_t next) {
    AppendLiteral(out_, c);
    canRepeat_ = true;
    if (!prefixOpen_) return;
    const bool quantified = QuantifierAt(next);
    // Only "+" promises the character; after any quantifier the text that follows no longer sits still.
    if (!quantified || p_[next] == u'+') prefix_ += c;
    if (quantified) prefixOpen_ = false;
  }

  void OtherAtom(const std::u16string& text) {
    out_ += text;
    canRepeat_ = true;
    prefixOpen_ = false;
  }

  // Zero-width assertions do not move the match start, so they leave the prefix open.
  void Assertion(const std::u16string& text, size_t next) {
    out_ += text;
    canRepeat_ = false;
    if (QuantifierAt(next)) prefixOpen_ = false;
  }

  bool Token(size_t& i) {
    const char16_t c = p_[i];
    switch (c) {
      case u'\\':
        return Escape(i);
      case u'[':
        return Class(i);
      case u'(':
        prefixOpen_ = false;
        canRepeat_ = false;
        ++depth_;
        if (i + 1 < n_ && p_[i + 1] == u'?') {
          if (i + 2 >= n_ || (p_[i + 2] != u':' && p_[i + 2] != u'=' && p_[i + 2] != u'!')) return false;
          out_.append(p_, i, 3);
          i += 3;
        } else {
          out_ += u'(';
          ++i;
        }
        return true;
      case u')':
        if (depth_ == 0) return false;
        --depth_;
        OtherAtom(u")");
        ++i;
        return true;
      case u'|':
        if (depth_ == 0) topLevelAlternative_ = true;
        prefixOpen_ = false;
        canRepeat_ = false;
        out_ += u'|';
        ++i;
        return true;
      case u'^':
        Assertion(u"^", i + 1);
        ++i;
        return true;
      case u'$':
        Assertion(u"$", i + 1);
        prefixOpen_ = false;
        ++i;
        return true;
      case u'.':
        OtherAtom(u".");
        ++i;
        return true;
      case u'*':
      case u'+':
      case u'?':
      case u'{':
        if (c != u'{' || CountLength(i) != 0) return Quantifier(i);
        LiteralAtom(c, i + 1);
        ++i;
        return true;
      default:
        LiteralAtom(c, i + 1);
        ++i;
        return true;
    }
  }

  bool Quantifier(size_t& i) {
    if (!canRepeat_) return false;  // nothing to repeat
    const size_t length = p_[i] == u'{' ? CountLength(i) : 1;
    if (p_[i] == u'{') {
      // "{5,2}" is an error.
      size_t j = i + 1;
      unsigned long long low = 0, high = 0;
      for (; IsDigit(p_[j]); ++j) low = low > 100000000 ? low : low * 10 + (p_[j] - u'0');
      high = low;
      if (p_[j] == u',') {
        high = ~0ull;
        if (IsDigit(p_[j + 1])) {
          high = 0;
          for (++j; IsDigit(p_[j]); ++j) high = high > 100000000 ? high : high * 10 + (p_[j] - u'0');
        }
      }
      if (high < low) return false;
    }
    out_.append(p_, i, length);
    i += length;
    if (i < n_ && p_[i] == u'?') {
      out_ += u'?';
      ++i;
    }
    prefixOpen_ = false;
    canRepeat_ = false;
    return !QuantifierAt(i);  // "a**" and Perl's possessive "a++" are errors
  }

  // Reads the character of an escape whose meaning is one character; false when it is not one.
  bool EscapedCharacter(size_t& i, bool inClass, char16_t& value) {
    const char16_t e = p_[i + 1];
    switch (e) {
      case u'f':
        value = 0x0C;
        i += 2;
        return true;
      case u'n':
        value = 0x0A;
        i += 2;
        return true;
      case u'r':
        value = 0x0D;
        i += 2;
        return true;
      case u't':
        value = 0x09;
        i += 2;
        return true;
      case u'v':
        value = 0x0B;
        i += 2;
        return true;
      case u'b':
        if (!inClass) return false;
        value = 0x08;
        i += 2;
        return true;
      case u'c':
        if (i + 2 < n_ && IsAsciiLetter(p_[i + 2])) {
          value = p_[i + 2] % 32;
          i += 3;
        } else {
          value = u'\\';  // a lone "\c" stands for itself
          i += 1;
        }
        return true;
      case u'x':
      case u'u': {
        const size_t digits = e == u'x' ? 2 : 4;
        char16_t v = 0;
        size_t k = 0;
        for (; k < digits && i + 2 + k < n_ && HexValue(p_[i + 2 + k]) >= 0; ++k) {
          v = v * 16 + static_cast<char16_t>(HexValue(p_[i + 2 + k]));
        }
        if (k == digits) {
          value = v;
          i += 2 + digits;
        } else {
          value = e;
          i += 2;
        }
        return true;
      }
      default:
        break;
    }
    if (IsDigit(e)) {
      // Octal escapes as browsers and VBScript read them: "\0", "\12", "\377"; "\8" and "\9" are digits.
      if (!IsOctal(e)) {
        value = e;
        i += 2;
        return true;
      }
      char16_t v = 0;
      size_t k = 1;
      for (; k <= 3 && i + k < n_ && IsOctal(p_[i + k]) && v * 8 + (p_[i + k] - u'0') <= 0377; ++k) {
        v = v * 8 + (p_[i + k] - u'0');
      }
      value = v;
      i += k;
      return true;
    }
    if (e == u'd' || e == u'D' || e == u's' || e == u'S' || e == u'w' || e == u'W') return false;
    if (!inClass && (e == u'b' || e == u'B')) return false;
    value = e;  // identity escape: "\"", "\/", "\.", also letters without a meaning
    i += 2;
    return true;
  }

  bool Escape(size_t& i) {
    if (i + 1 >= n_) return false;
    const char16_t e = p_[i + 1];
    if (e == u'd' || e == u'D' || e == u's' || e == u'S' || e == u'w' || e == u'W') {
      OtherAtom(std::u16string{u'\\', e});
      i += 2;
      return true;
    }
    if (e == u'b' || e == u'B') {
      Assertion(std::u16string{u'\\', e}, i + 2);
      i += 2;
      return true;
    }
    if (e >= u'1' && e <= u'9') {
      size_t j = i + 1;
      int number = 0;
      for (; j < n_ && IsDigit(p_[j]); ++j) number = number > 100000 ? number : number * 10 + (p_[j] - u'0');
      if (number <= groups_) {
        std::u16string reference = u"\\g{";
        for (char16_t d : std::to_string(number)) reference += d;
        reference += u'}';
        OtherAtom(reference);
        i = j;
        return true;
      }
    }
    char16_t value = 0;
    EscapedCharacter(i, false, value);
    if (IsSurrogate(value)) {
      OtherAtom(kNothing);  // no character of the text is a lone surrogate
    } else {
      LiteralAtom(value, i);
    }
    return true;
  }

  bool ReadClassAtom(size_t& i, ClassAtom& atom) {
    if (p_[i] != u'\\') {
      atom.c = p_[i++];
      return true;
    }
    if (i + 1 >= n_) return false;
    const char16_t e = p_[i + 1];
    if (e == u'd' || e == u'D' || e == u's' || e == u'S' || e == u'w' || e == u'W') {
      atom.klass = std::u16string{u'\\', e};
      i += 2;
      return true;
    }
    if (e == u'B') {
      atom.c = e;
      i += 2;
      return true;
    }
    atom.escaped = true;
    return EscapedCharacter(i, true, atom.c);
  }

  // False when the atom stands for nothing: an escaped lone surrogate, which no character of the text is (a
  // surrogate unit that came as a character of the pattern stands for that character beyond U+FFFF).
  bool AppendClassAtom(std::u16string& set, const ClassAtom& atom) {
    if (!atom.klass.empty()) {
      set += atom.klass;
    } else if (!(atom.escaped && IsSurrogate(atom.c))) {
      AppendLiteral(set, atom.c);
    } else {
      return false;
    }
    return true;
  }

  // The range less its part among the surrogates (whose units stand for characters beyond U+FFFF in no order
  // of their own); false when nothing is left.
  bool AppendRange(std::u16string& set, char16_t first, char16_t last) {
    bool any = false;
    const auto piece = [&](char16_t from, char16_t to) {
      if (from > to) return;
      AppendLiteral(set, from);
      set += u'-';
      AppendLiteral(set, to);
      any = true;
    };
    piece(first, std::min<char16_t>(last, kFirstSurrogate - 1));
    piece(std::max<char16_t>(first, kLastSurrogate + 1), last);
    return any;
  }

  bool Class(size_t& i) {
    size_t j = i + 1;
    const bool negated = j < n_ && p_[j] == u'^';
    if (negated) ++j;
    std::u16string set = negated ? u"[^" : u"[";
    bool empty = true;
    while (j < n_ && p_[j] != u']') {
      ClassAtom first;
      if (!ReadClassAtom(j, first)) return false;
      if (j + 1 < n_ && p_[j] == u'-' && p_[j + 1] != u']') {
        size_t k = j + 1;
        ClassAtom last;
        if (!ReadClassAtom(k, last)) return false;
        if (first.klass.empty() && last.klass.empty()) {
          if (last.c < first.c) return false;  // range out of order
          if (AppendRange(set, first.c, last.c)) empty = false;
        } else {
          // A class escape at either end makes the "-" a plain character.
          AppendClassAtom(set, first);
          AppendLiteral(set, u'-');
          AppendClassAtom(set, last);
          empty = false;
        }
        j = k;
        continue;
      }
      if (AppendClassAtom(set, first)) empty = false;
    }
    if (j >= n_) return false;  // no closing "]"
    if (empty) {
      // "[]" matches nothing and "[^]" any character.
      set = negated ? kAnything : kNothing;
    } else {
      set += u']';
    }
    OtherAtom(set);
    i = j + 1;
    return true;
  }

  const std::u16string& p_;
  const size_t n_;
  std::u16string out_, prefix_;
  int groups_ = 0;
  int depth_ = 0;
  bool prefixOpen_ = true;
  bool canRepeat_ = false;
  bool topLevelAlternative_ = false;
};

}  // namespace

EnginePattern TranslateEcmaPattern(const std::u16string& pattern) { return Translator(pattern).Run(); }
