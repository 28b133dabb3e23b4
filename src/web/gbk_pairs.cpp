#include "web/gbk_pairs.h"

#include <string>
#include <vector>

#include "web/charset.h"
#include "web/gbk_text.h"

namespace {

constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr unsigned kTrailCount = kGbkPairColumns;  // 0x7F included
constexpr size_t kPairsPerRow = kTrailCount - 1;

// UTF-16 units of `gbk` through the platform's code page 936 converter, split at the line feeds that separate
// the pairs.
std::vector<std::u16string> DecodeLines(const std::string& gbk) {
  std::string from = "GBK", to = "unicode";
  const std::string utf16 = ConvertCharset(gbk, from, to);
  std::vector<std::u16string> lines(1);
  for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
    const char16_t unit =
        static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) | (static_cast<unsigned char>(utf16[i + 1]) << 8));
    if (unit == u'\n') {
      lines.emplace_back();
    } else {
      lines.back() += unit;
    }
  }
  return lines;
}

char16_t SingleCodePoint(const std::u16string& line) { return line.size() == 1 ? line[0] : u'\uFFFD'; }

// Code points of every lead/trail pair, built from one conversion per lead byte: each pair is followed by a
// line feed so that an unmapped pair, which a converter may turn into several units or none, cannot shift the
// pairs after it. The way back is built from the same table, so a character goes back to the bytes it came from.
class PairTable {
 public:
  PairTable() : table_((kGbkLastLeadByte - kGbkFirstLeadByte + 1) * kTrailCount, u'\uFFFD'), pairOf_(0x10000, 0) {
    for (unsigned lead = kGbkFirstLeadByte; lead <= kGbkLastLeadByte; ++lead) {
      std::string row;
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (!IsGbkTrailByte(trail)) continue;
        row += static_cast<char>(lead);
        row += static_cast<char>(trail);
        row += '\n';
      }
      std::vector<std::u16string> lines = DecodeLines(row);
      const bool aligned = lines.size() == kPairsPerRow + 1;  // one line per pair and the empty tail
      size_t line = 0;
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (!IsGbkTrailByte(trail)) continue;
        char16_t& slot = table_[Index(lead, trail)];
        if (aligned) {
          slot = SingleCodePoint(lines[line++]);
        } else {
          const char pair[] = {static_cast<char>(lead), static_cast<char>(trail), '\n'};
          slot = SingleCodePoint(DecodeLines(std::string(pair, 3))[0]);
        }
        // The first pair of a character is its pair, should two pairs decode to it.
        if (slot >= 0x80 && slot != u'\uFFFD' && pairOf_[slot] == 0) {
          pairOf_[slot] = static_cast<uint16_t>(lead << 8 | trail);
        }
      }
    }
  }
  char16_t Get(unsigned lead, unsigned trail) const { return table_[Index(lead, trail)]; }
  const char16_t* Table() const { return table_.data(); }
  uint16_t Find(char32_t c) const { return c < pairOf_.size() ? pairOf_[c] : 0; }

 private:
  static size_t Index(unsigned lead, unsigned trail) {
    return (lead - kGbkFirstLeadByte) * kTrailCount + (trail - kFirstTrail);
  }
  std::vector<char16_t> table_;
  std::vector<uint16_t> pairOf_;  // by code point, every GBK character being in the Basic Multilingual Plane
};

const PairTable& Pairs() {
  static const PairTable table;
  return table;
}

}  // namespace

char16_t GbkPairCodePoint(unsigned char lead, unsigned char trail) {
  if (!IsGbkLeadByte(lead) || !IsGbkTrailByte(trail)) return 0;
  return Pairs().Get(lead, trail);
}

const char16_t* GbkPairTable() { return Pairs().Table(); }

uint16_t GbkPairOf(char32_t c) { return c < 0x80 ? 0 : Pairs().Find(c); }
