#pragma once
// The regex engine over Unicode code points: Boost.Regex, given patterns rewritten from ECMAScript
// (ecma_pattern.h) and a character model of its own, the same on every platform: the line feed is the only
// line break ("." stops at it, "^" and "$" see lines by it), "\d" and "\w" are ASCII, "\s" is ECMAScript's
// white space, and ignoring case folds ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, Roman numerals and
// full-width Latin letters.
#include <cstdint>
#include <memory>
#include <string>

#include "regex/scratch_block.h"

char16_t FoldCaseBeyondAscii(char16_t c);
inline char16_t FoldCase(char16_t c) {
  if (c >= 0x80) return FoldCaseBeyondAscii(c);
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

class CodePointRegex {
 public:
  CodePointRegex(const std::u16string& ecmaPattern, bool ignoreCase);
  ~CodePointRegex();
  CodePointRegex(const CodePointRegex&) = delete;
  CodePointRegex& operator=(const CodePointRegex&) = delete;

  bool Valid() const;
  int GroupCount() const;  // capture groups, the whole match not counted

  enum class Outcome { kDone, kGaveUp };
  // Every match in [begin, end) from left to right (only the first unless `global`), appended to `spans` as
  // begin/end code-point indexes of the whole match and of each group, -1 for a group that took no part:
  // (GroupCount() + 1) * 2 values a match. After an empty match the next one is looked for one character
  // further on. The work allowed is linear in the text's length; beyond it the engine gives up, whatever
  // the pattern, so a search never runs for minutes.
  Outcome FindAll(const char16_t* begin, const char16_t* end, bool multiline, bool global,
                  ScratchVector<int32_t>& spans) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
