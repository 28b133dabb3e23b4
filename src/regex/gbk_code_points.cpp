#include "regex/gbk_code_points.h"

#include <cstring>
#include <vector>

#include "web/charset.h"
#include "web/gbk_text.h"

namespace {

constexpr unsigned kFirstLead = kGbkFirstLeadByte, kLastLead = kGbkLastLeadByte;
constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr unsigned kTrailCount = kLastTrail - kFirstTrail + 1;  // table columns, 0x7F included
constexpr size_t kPairsPerRow = kTrailCount - 1;

bool IsTrail(unsigned b) { return b >= kFirstTrail && b <= kLastTrail && b != 0x7F; }

// UTF-16 units of `gbk` through the platform's code page 936 converter (the one every other text of the
// program goes through), split at the line feeds that separate the pairs.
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

// Code points of every lead/trail pair, built once per process from one conversion per lead byte: each pair
// is followed by a line feed so that an unmapped pair, which a converter may turn into several units or
// none, cannot shift the pairs after it.
class PairTable {
 public:
  PairTable() : table_((kLastLead - kFirstLead + 1) * kTrailCount, u'\uFFFD') {
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      std::string row;
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (!IsTrail(trail)) continue;
        row += static_cast<char>(lead);
        row += static_cast<char>(trail);
        row += '\n';
      }
      std::vector<std::u16string> lines = DecodeLines(row);
      const bool aligned = lines.size() == kPairsPerRow + 1;  // one line per pair and the empty tail
      size_t line = 0;
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        if (!IsTrail(trail)) continue;
        char16_t& slot = table_[Index(lead, trail)];
        if (aligned) {
          slot = SingleCodePoint(lines[line++]);
        } else {
          const char pair[] = {static_cast<char>(lead), static_cast<char>(trail), '\n'};
          slot = SingleCodePoint(DecodeLines(std::string(pair, 3))[0]);
        }
      }
    }
  }
  char16_t Get(unsigned lead, unsigned trail) const { return table_[Index(lead, trail)]; }

 private:
  static size_t Index(unsigned lead, unsigned trail) {
    return (lead - kFirstLead) * kTrailCount + (trail - kFirstTrail);
  }
  std::vector<char16_t> table_;
};

const PairTable& Pairs() {
  static const PairTable table;
  return table;
}

}  // namespace

char16_t GbkPairCodePoint(unsigned char lead, unsigned char trail) {
  if (!IsGbkLeadByte(lead) || !IsTrail(trail)) return 0;
  return Pairs().Get(lead, trail);
}

GbkCodePoints::GbkCodePoints(const std::string& gbk) : GbkCodePoints(gbk.data(), gbk.size()) {}

GbkCodePoints::GbkCodePoints(const char* gbk, size_t n) {
  const size_t blocks = n / 64 + 1;
  memory_ = ScratchBlock(blocks * (sizeof(uint64_t) + sizeof(uint32_t)) + (n + 1) * sizeof(char16_t));
  wide_ = reinterpret_cast<uint64_t*>(memory_.data());
  wideBefore_ = reinterpret_cast<uint32_t*>(wide_ + blocks);
  chars_ = reinterpret_cast<char16_t*>(wideBefore_ + blocks);
  std::memset(wide_, 0, blocks * sizeof(uint64_t));
  const PairTable& pairs = Pairs();
  const auto* bytes = reinterpret_cast<const unsigned char*>(gbk);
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
    } else if (IsGbkLeadByte(b) && i + 1 < n && IsTrail(bytes[i + 1])) {
      out[k] = pairs.Get(b, bytes[i + 1]);
      wide_[k / 64] |= uint64_t{1} << (k % 64);
      ++k;
      i += 2;
    } else {
      out[k++] = b == 0x80 ? u'\u20AC' : u'\uFFFD';
      ++i;
    }
  }
  count_ = k;
  uint32_t before = 0;
  for (size_t block = 0; block < blocks; ++block) {
    wideBefore_[block] = before;
    before += static_cast<uint32_t>(BitCount(wide_[block]));
  }
}
