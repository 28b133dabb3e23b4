#pragma once
// Patterns are written in the ECMAScript 3 dialect (the one of VBScript regular expressions); the engine
// reads Perl syntax. The two read many texts differently: "\u00A9" is a character in ECMAScript and an
// upper-case class in Perl, "\<" is a plain "<" in one and a word start in the other, "\v" is a vertical tab
// or a class, "[]" matches nothing or opens a set holding "]", "{" not starting a count is a plain character.
// So every pattern is rewritten token by token: escapes and plain punctuation become "\x{...}" characters,
// the ECMAScript constructs stay as they are, and Perl-only syntax ("(?i)", "(?<=", "a++") is rejected as
// ECMAScript rejects it.
#include <string>

struct EnginePattern {
  bool valid = false;
  std::u16string source;  // the pattern in the engine's syntax
  // Text every match starts with (case-folded by the caller when case is ignored); empty when there is none.
  // Matching only needs to be tried where it occurs.
  std::u16string prefix;
};

EnginePattern TranslateEcmaPattern(const std::u16string& pattern);
