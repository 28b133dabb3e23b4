#include "regex/ecma_pattern.h"

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsOctal(char32_t c) { return c >= U'0' && c <= U'7'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

int HexValue(char32_t c) {
  if (IsDigit(c)) return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  return -1;
}

// A character written so that the engine reads it as itself, inside or outside a set.
void AppendLiteral(std::u32string& out, char32_t c) {
  if (IsAsciiLetter(c) || IsDigit(c) || c >= 0x80) {
    out += c;
    return;
  }
  static const char kHex[] = "0123456789ABCDEF";
  out += U"\\x{";
  bool started = false;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const unsigned digit = (c >> shift) & 0xF;
    if (digit != 0 || started || shift == 0) {
      out += static_cast<char32_t>(kHex[digit]);
      started = true;
    }
  }
  out += U'}';
}

class Translator {
 public:
  explicit Translator(const std::u32string& pattern) : p_(pattern), n_(pattern.size()) {}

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
    char32_t c = 0;
    std::u32string klass;
  };

  // Capture groups of the whole pattern, so that "\12" can be told from an octal escape.
  int CountGroups() const {
    int count = 0;
    bool inClass = false;
    for (size_t i = 0; i < n_; ++i) {
      const char32_t c = p_[i];
      if (c == U'\\') {
        ++i;
      } else if (inClass) {
        inClass = c != U']';
      } else if (c == U'[') {
        inClass = true;
      } else if (c == U'(' && (i + 1 >= n_ || p_[i + 1] != U'?')) {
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
    if (j < n_ && p_[j] == U',') {
      ++j;
      while (j < n_ && IsDigit(p_[j])) ++j;
    }
    return (j < n_ && p_[j] == U'}') ? j + 1 - i : 0;
  }

  bool QuantifierAt(size_t i) const {
    if (i >= n_) return false;
    const char32_t c = p_[i];
    return c == U'*' || c == U'+' || c == U'?' || (c == U'{' && CountLength(i) != 0);
  }

  void LiteralAtom(char32_t c, size_t next) {
    AppendLiteral(out_, c);
    canRepeat_ = true;
    if (!prefixOpen_) return;
    const bool quantified = QuantifierAt(next);
    // Only "+" promises the character; after any quantifier the text that follows no longer sits still.
    if (!quantified || p_[next] == U'+') prefix_ += c;
    if (quantified) prefixOpen_ = false;
  }

  void OtherAtom(const std::u32string& text) {
    out_ += text;
    canRepeat_ = true;
    prefixOpen_ = false;
  }

  // Zero-width assertions do not move the match start, so they leave the prefix open.
  void Assertion(const std::u32string& text, size_t next) {
    out_ += text;
    canRepeat_ = false;
    if (QuantifierAt(next)) prefixOpen_ = false;
  }

  bool Token(size_t& i) {
    const char32_t c = p_[i];
    switch (c) {
      case U'\\':
        return Escape(i);
      case U'[':
        return Class(i);
      case U'(':
        prefixOpen_ = false;
        canRepeat_ = false;
        ++depth_;
        if (i + 1 < n_ && p_[i + 1] == U'?') {
          if (i + 2 >= n_ || (p_[i + 2] != U':' && p_[i + 2] != U'=' && p_[i + 2] != U'!')) return false;
          out_.append(p_, i, 3);
          i += 3;
        } else {
          out_ += U'(';
          ++i;
        }
        return true;
      case U')':
        if (depth_ == 0) return false;
        --depth_;
        OtherAtom(U")");
        ++i;
        return true;
      case U'|':
        if (depth_ == 0) topLevelAlternative_ = true;
        prefixOpen_ = false;
        canRepeat_ = false;
        out_ += U'|';
        ++i;
        return true;
      case U'^':
        Assertion(U"^", i + 1);
        ++i;
        return true;
      case U'$':
        Assertion(U"$", i + 1);
        prefixOpen_ = false;
        ++i;
        return true;
      case U'.':
        OtherAtom(U".");
        ++i;
        return true;
      case U'*':
      case U'+':
      case U'?':
      case U'{':
        if (c != U'{' || CountLength(i) != 0) return Quantifier(i);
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
    const size_t length = p_[i] == U'{' ? CountLength(i) : 1;
    if (p_[i] == U'{') {
      // "{5,2}" is an error.
      size_t j = i + 1;
      unsigned long long low = 0, high = 0;
      for (; IsDigit(p_[j]); ++j) low = low > 100000000 ? low : low * 10 + (p_[j] - U'0');
      high = low;
      if (p_[j] == U',') {
        high = ~0ull;
        if (IsDigit(p_[j + 1])) {
          high = 0;
          for (++j; IsDigit(p_[j]); ++j) high = high > 100000000 ? high : high * 10 + (p_[j] - U'0');
        }
      }
      if (high < low) return false;
    }
    out_.append(p_, i, length);
    i += length;
    if (i < n_ && p_[i] == U'?') {
      out_ += U'?';
      ++i;
    }
    prefixOpen_ = false;
    canRepeat_ = false;
    return !QuantifierAt(i);  // "a**" and Perl's possessive "a++" are errors
  }

  // Reads the character of an escape whose meaning is one character; false when it is not one.
  bool EscapedCharacter(size_t& i, bool inClass, char32_t& value) {
    const char32_t e = p_[i + 1];
    switch (e) {
      case U'f':
        value = 0x0C;
        i += 2;
        return true;
      case U'n':
        value = 0x0A;
        i += 2;
        return true;
      case U'r':
        value = 0x0D;
        i += 2;
        return true;
      case U't':
        value = 0x09;
        i += 2;
        return true;
      case U'v':
        value = 0x0B;
        i += 2;
        return true;
      case U'b':
        if (!inClass) return false;
        value = 0x08;
        i += 2;
        return true;
      case U'c':
        if (i + 2 < n_ && IsAsciiLetter(p_[i + 2])) {
          value = p_[i + 2] % 32;
          i += 3;
        } else {
          value = U'\\';  // a lone "\c" stands for itself
          i += 1;
        }
        return true;
      case U'x':
      case U'u': {
        const size_t digits = e == U'x' ? 2 : 4;
        char32_t v = 0;
        size_t k = 0;
        for (; k < digits && i + 2 + k < n_ && HexValue(p_[i + 2 + k]) >= 0; ++k) {
          v = v * 16 + static_cast<char32_t>(HexValue(p_[i + 2 + k]));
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
      char32_t v = 0;
      size_t k = 1;
      for (; k <= 3 && i + k < n_ && IsOctal(p_[i + k]) && v * 8 + (p_[i + k] - U'0') <= 0377; ++k) {
        v = v * 8 + (p_[i + k] - U'0');
      }
      value = v;
      i += k;
      return true;
    }
    if (e == U'd' || e == U'D' || e == U's' || e == U'S' || e == U'w' || e == U'W') return false;
    if (!inClass && (e == U'b' || e == U'B')) return false;
    value = e;  // identity escape: "\"", "\/", "\.", also letters without a meaning
    i += 2;
    return true;
  }

  bool Escape(size_t& i) {
    if (i + 1 >= n_) return false;
    const char32_t e = p_[i + 1];
    if (e == U'd' || e == U'D' || e == U's' || e == U'S' || e == U'w' || e == U'W') {
      OtherAtom(std::u32string{U'\\', e});
      i += 2;
      return true;
    }
    if (e == U'b' || e == U'B') {
      Assertion(std::u32string{U'\\', e}, i + 2);
      i += 2;
      return true;
    }
    if (e >= U'1' && e <= U'9') {
      size_t j = i + 1;
      int number = 0;
      for (; j < n_ && IsDigit(p_[j]); ++j) number = number > 100000 ? number : number * 10 + (p_[j] - U'0');
      if (number <= groups_) {
        std::u32string reference = U"\\g{";
        for (char32_t d : std::to_string(number)) reference += d;
        reference += U'}';
        OtherAtom(reference);
        i = j;
        return true;
      }
    }
    char32_t value = 0;
    EscapedCharacter(i, false, value);
    LiteralAtom(value, i);
    return true;
  }

  bool ReadClassAtom(size_t& i, ClassAtom& atom) {
    if (p_[i] != U'\\') {
      atom.c = p_[i++];
      return true;
    }
    if (i + 1 >= n_) return false;
    const char32_t e = p_[i + 1];
    if (e == U'd' || e == U'D' || e == U's' || e == U'S' || e == U'w' || e == U'W') {
      atom.klass = std::u32string{U'\\', e};
      i += 2;
      return true;
    }
    if (e == U'B') {
      atom.c = e;
      i += 2;
      return true;
    }
    return EscapedCharacter(i, true, atom.c);
  }

  void AppendClassAtom(std::u32string& set, const ClassAtom& atom) {
    if (atom.klass.empty()) {
      AppendLiteral(set, atom.c);
    } else {
      set += atom.klass;
    }
  }

  bool Class(size_t& i) {
    size_t j = i + 1;
    const bool negated = j < n_ && p_[j] == U'^';
    if (negated) ++j;
    std::u32string set = negated ? U"[^" : U"[";
    bool empty = true;
    while (j < n_ && p_[j] != U']') {
      ClassAtom first;
      if (!ReadClassAtom(j, first)) return false;
      empty = false;
      if (j + 1 < n_ && p_[j] == U'-' && p_[j + 1] != U']') {
        size_t k = j + 1;
        ClassAtom last;
        if (!ReadClassAtom(k, last)) return false;
        if (first.klass.empty() && last.klass.empty()) {
          if (last.c < first.c) return false;  // range out of order
          AppendLiteral(set, first.c);
          set += U'-';
          AppendLiteral(set, last.c);
        } else {
          // A class escape at either end makes the "-" a plain character.
          AppendClassAtom(set, first);
          AppendLiteral(set, U'-');
          AppendClassAtom(set, last);
        }
        j = k;
        continue;
      }
      AppendClassAtom(set, first);
    }
    if (j >= n_) return false;  // no closing "]"
    if (empty) {
      // "[]" matches nothing and "[^]" any character.
      set = negated ? U"[\\x{0}-\\x{FFFF}]" : U"[^\\x{0}-\\x{FFFF}]";
    } else {
      set += U']';
    }
    OtherAtom(set);
    i = j + 1;
    return true;
  }

  const std::u32string& p_;
  const size_t n_;
  std::u32string out_, prefix_;
  int groups_ = 0;
  int depth_ = 0;
  bool prefixOpen_ = true;
  bool canRepeat_ = false;
  bool topLevelAlternative_ = false;
};

}  // namespace

EnginePattern TranslateEcmaPattern(const std::u32string& pattern) { return Translator(pattern).Run(); }
