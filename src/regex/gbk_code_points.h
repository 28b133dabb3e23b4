#pragma once
// A GBK text as Unicode code points, one per character, for the regex engine, with the way back from a
// code-point index to the byte offset of that character in the GBK text (so results are cut from the GBK
// bytes themselves and never re-encoded).
//
// Every character GBK can hold lies in Unicode's Basic Multilingual Plane, so one 16-bit unit is one
// character here, on every platform.
//
// Characters: a byte below 0x80 is itself; a lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE (not 0x7F)
// is one character decoded through code page 936 (U+FFFD when the pair has no mapping); any other byte is a
// character of its own (0x80 is the euro sign of code page 936, the rest U+FFFD). A stray lead byte therefore
// never swallows the line feed after it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "regex/scratch_block.h"

class GbkCodePoints {
 public:
  explicit GbkCodePoints(const std::string& gbk);
  GbkCodePoints(const char* gbk, size_t bytes);
  GbkCodePoints(const GbkCodePoints&) = delete;
  GbkCodePoints& operator=(const GbkCodePoints&) = delete;

  const char16_t* begin() const { return chars_; }
  const char16_t* end() const { return chars_ + count_; }
  size_t size() const { return count_; }
  std::u16string str() const { return std::u16string(begin(), end()); }

  // Byte offset of character `index` (0..size(); size() gives the byte length).
  size_t ByteOffset(size_t index) const {
    const size_t block = index / 64;
    const uint64_t below = (uint64_t{1} << (index % 64)) - 1;
    return index + wideBefore_[block] + BitCount(wide_[block] & below);
  }

  // Without a popcount instruction in the target baseline the builtin becomes a library call; this is inline.
  static size_t BitCount(uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<size_t>((v * 0x0101010101010101ull) >> 56);
  }

 private:
  ScratchBlock memory_;  // the three arrays below
  // Per block of 64 characters: which of them take two bytes, and how many two-byte characters came before.
  uint64_t* wide_ = nullptr;
  uint32_t* wideBefore_ = nullptr;
  char16_t* chars_ = nullptr;
  size_t count_ = 0;
};

// The code point of the two-byte character lead/trail, or 0 when the pair is not a GBK character shape.
char16_t GbkPairCodePoint(unsigned char lead, unsigned char trail);
