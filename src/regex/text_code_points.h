#pragma once
// The program's text as Unicode code points, one per character, for the regex engine, with the way back from a
// code-point index to the byte offset of that character in the text (so results are cut from the text's own
// bytes and never re-encoded).
//
// Characters: a byte below 0x80 is itself; a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE (not 0x7F)
// is one character of code page 936 (U+FFFD when the pair has no mapping); a four-byte GB18030 sequence is one
// character (U+FFFD when unassigned); any other byte is a character of its own (0x80 is the euro sign of code
// page 936, the rest U+FFFD). A stray lead byte therefore never swallows the line feed after it.
//
// Every character is one 16-bit unit, half the memory of 32-bit code points (pages and replies run to
// megabytes, and the scans are bound by memory). A character beyond U+FFFF gets a unit of the surrogate range,
// which no character of the text can otherwise be: `AstralUnits` hands them out for one match, the same
// character always the same unit in pattern and subject, so the engine still sees one character for one and
// compares them exactly. Past 2048 different such characters in one match, the rest are U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "regex/scratch_block.h"

class AstralUnits {
 public:
  char16_t UnitOf(char32_t c);

 private:
  std::unordered_map<char32_t, char16_t> units_;
};

class TextCodePoints {
 public:
  TextCodePoints(const std::string& text, AstralUnits& astral);
  TextCodePoints(const char* text, size_t bytes, AstralUnits& astral);
  TextCodePoints(const TextCodePoints&) = delete;
  TextCodePoints& operator=(const TextCodePoints&) = delete;

  const char16_t* begin() const { return chars_; }
  const char16_t* end() const { return chars_ + count_; }
  size_t size() const { return count_; }
  std::u16string str() const { return std::u16string(begin(), end()); }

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
  char16_t* chars_ = nullptr;
  size_t count_ = 0;
};
