/*
 * Decodes text of one-, two- and four-byte characters into 16-bit units in one forward pass,
 * marking the wider characters in two bitmaps. A second pass turns the bitmaps into running
 * counts, from which ByteOffset finds its way back without rescanning the text. Pattern and
 * subject must share one AstralUnits, or equal characters beyond U+FFFF could get different units.
 */
#include "regex/text_code_points.h"

#include <cstring>

#include "web/gb18030.h"
#include "web/gbk_pairs.h"
#include "web/gbk_text.h"

namespace {
constexpr char16_t kFirstAstralUnit = 0xD800, kLastAstralUnit = 0xDFFF;
}  // namespace

char16_t AstralUnits::UnitOf(char32_t c) {
  const auto found = units_.find(c);
  if (found != units_.end()) return found->second;
  // The map's size doubles as the next free slot: the first character gets 0xD800, the 2048th
  // 0xDFFF.
  if (units_.size() > static_cast<size_t>(kLastAstralUnit - kFirstAstralUnit)) return u'\uFFFD';
  const char16_t unit = static_cast<char16_t>(kFirstAstralUnit + units_.size());
  units_.emplace(c, unit);
  return unit;
}

TextCodePoints::TextCodePoints(const std::string& text, AstralUnits& astral)
    : TextCodePoints(text.data(), text.size(), astral) {}

TextCodePoints::TextCodePoints(const char* text, size_t n, AstralUnits& astral) {
  // The extra block keeps ByteOffset(size()) in bounds: 64 ASCII bytes give 2 blocks, and index 64
  // reads block 1.
  const size_t blocks = n / 64 + 1;
  // Sized for the worst case of one character per byte; the arrays run from widest element to
  // narrowest, so each stays aligned without padding.
  memory_ = ScratchBlock(blocks * 2 * (sizeof(uint64_t) + sizeof(uint32_t)) + (n + 1) * sizeof(char16_t));
  pairs_ = reinterpret_cast<uint64_t*>(memory_.data());
  fours_ = pairs_ + blocks;
  pairsBefore_ = reinterpret_cast<uint32_t*>(fours_ + blocks);
  foursBefore_ = pairsBefore_ + blocks;
  chars_ = reinterpret_cast<char16_t*>(foursBefore_ + blocks);
  // A pooled block still holds old data, and the loop only ever sets bits.
  std::memset(pairs_, 0, 2 * blocks * sizeof(uint64_t));
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const char16_t* pairTable = GbkPairTable();
  char16_t* out = chars_;
  size_t i = 0, k = 0;
  while (i < n) {
    // Pages are mostly ASCII: take sixteen single-byte characters at a time where possible (the copy loop
    // becomes a few vector instructions).
    if (i + 16 <= n) {
      unsigned char block[16];  // a local copy, so the compiler need not fear that `out` overlaps `bytes`
      std::memcpy(block, bytes + i, 16);
      uint64_t low, high;
      std::memcpy(&low, block, 8);
      std::memcpy(&high, block + 8, 8);
      if (((low | high) & 0x8080808080808080ull) == 0) {
        for (int j = 0; j < 16; ++j) out[k + j] = block[j];
        i += 16;
        k += 16;
        continue;
      }
    }
    const unsigned b = bytes[i];
    if (b < 0x80) {
      out[k++] = static_cast<char16_t>(b);
      ++i;
    } else if (IsGbkLeadByte(b) && i + 1 < n && IsGbkTrailByte(bytes[i + 1])) {
      out[k] = pairTable[(b - kGbkFirstLeadByte) * kGbkPairColumns + (bytes[i + 1] - 0x40u)];
      pairs_[k / 64] |= uint64_t{1} << (k % 64);
      ++k;
      i += 2;
    } else if (IsGb18030FourByte(bytes + i, n - i)) {
      const char32_t c = Gb18030FourByteCodePoint(bytes + i);
      out[k] = c == 0 ? u'\uFFFD' : c > 0xFFFF ? astral.UnitOf(c) : static_cast<char16_t>(c);
      fours_[k / 64] |= uint64_t{1} << (k % 64);
      ++k;
      i += 4;
    } else {
      out[k++] = b == 0x80 ? static_cast<char16_t>(kEuroSign) : u'\uFFFD';
      ++i;
    }
  }
  count_ = k;
  uint32_t pairs = 0, fours = 0;
  // Counts exclude the block's own characters, which ByteOffset adds from the bitmap. For one
  // ASCII character, one pair and one four-byte character, ByteOffset(3) is 3 + 1 + 3 * 1 = 7.
  for (size_t block = 0; block < blocks; ++block) {
    pairsBefore_[block] = pairs;
    foursBefore_[block] = fours;
    pairs += static_cast<uint32_t>(BitCount(pairs_[block]));
    fours += static_cast<uint32_t>(BitCount(fours_[block]));
  }
}
