#pragma once
// The program's text as Unicode code points, one per character, for the regex engine, with the way back from a
// code-point index to the byte offset of that character in the text (so results are cut from the text's own
// bytes and never re-encoded).
//
// Characters: a byte below 0x80 is itself; a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE (not 0x7F)
// is one character of code page 936 (U+FFFD when the pair has no mapping); a four-byte GB18030 sequence is one
// character (characters beyond U+FFFF included; U+FFFD when unassigned); any other byte is a character of its
// own (0x80 is the euro sign of code page 936, the rest U+FFFD). A stray lead byte therefore never swallows the
// line feed after it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "regex/scratch_block.h"

class TextCodePoints {
 public:
  explicit TextCodePoints(const std::string& text);
  TextCodePoints(const char* text, size_t bytes);
  TextCodePoints(const TextCodePoints&) = delete;
  TextCodePoints& operator=(const TextCodePoints&) = delete;

  const char32_t* begin() const { return chars_; }
  const char32_t* end() const { return chars_ + count_; }
  size_t size() const { return count_; }
  std::u32string str() const { return std::u32string(begin(), end()); }

  // Byte offset of character `index` (0..size(); size() gives the byte length).
  size_t ByteOffset(size_t index) const {
    const size_t block = index / 64;
    const uint64_t below = (uint64_t{1} << (index % 64)) - 1;
    return index + pairsBefore_[block] + BitCount(pairs_[block] & below) +
           3 * (foursBefore_[block] + BitCount(fours_[block] & below));
  }

  // Without a popcount instruction in the target baseline the builtin becomes a library call; this is inline.
  static size_t BitCount(uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<size_t>((v * 0x0101010101010101ull) >> 56);
  }

 private:
  ScratchBlock memory_;  // the five arrays below
  // Per block of 64 characters: which of them take two bytes and which four, and how many of each came before.
  uint64_t* pairs_ = nullptr;
  uint64_t* fours_ = nullptr;
  uint32_t* pairsBefore_ = nullptr;
  uint32_t* foursBefore_ = nullptr;
  char32_t* chars_ = nullptr;
  size_t count_ = 0;
};
