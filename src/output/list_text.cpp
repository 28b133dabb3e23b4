#include "output/list_text.h"

#include <cstdint>
#include <unordered_map>

#include "output/json_escapes.h"
#include "regex/gbk_code_points.h"
#include "web/charset.h"
#include "web/gbk_text.h"

namespace {

// Every two-byte character by its code point, from the same table the decoding reads, so a character taken
// from GBK text goes back to the same bytes.
class GbkPairsByCodePoint {
 public:
  GbkPairsByCodePoint() {
    for (unsigned lead = kGbkFirstLeadByte; lead <= kGbkLastLeadByte; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        const char16_t c = GbkPairCodePoint(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c == 0 || c == u'\uFFFD' || c < 0x80) continue;
        pairs_.emplace(c, static_cast<uint16_t>(lead << 8 | trail));
      }
    }
  }
  // The pair as lead << 8 | trail, or 0.
  uint16_t Find(char32_t c) const {
    const auto found = pairs_.find(c);
    return found == pairs_.end() ? 0 : found->second;
  }

 private:
  std::unordered_map<char32_t, uint16_t> pairs_;
};

}  // namespace

size_t StrictGbkCharLength(const std::string& text, size_t i) {
  if (!IsGbkLeadByte(static_cast<unsigned char>(text[i])) || i + 1 >= text.size()) return 1;
  const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
  return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 1;
}

std::string Utf8FromGbk(const std::string& text) {
  std::string from = "GBK", to = "UTF-8";
  return ConvertCharset(text, from, to);
}

std::string SingleLineText(const std::string& text) {
  std::string line = text;
  for (size_t i = 0; i < line.size(); i += StrictGbkCharLength(line, i)) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) line[i] = ' ';
  }
  return line;
}

std::u32string CodePointsFromGbk(const std::string& gbk) {
  const GbkCodePoints points(gbk);
  return std::u32string(points.begin(), points.end());
}

std::u32string DecodedText(const std::string& gbk) { return DecodeJsonEscapes(CodePointsFromGbk(gbk)); }

std::string Utf8FromCodePoints(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string GbkFromCodePoints(const std::u32string& text, const std::string& missing) {
  static const GbkPairsByCodePoint pairs;
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const uint16_t pair = pairs.Find(c)) {
      out += static_cast<char>(pair >> 8);
      out += static_cast<char>(pair & 0xFF);
    } else {
      out += missing;
    }
  }
  return out;
}

bool IsControlChar(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string DecodedLineField(const std::string& gbk) {
  std::u32string text = DecodedText(gbk);
  for (char32_t& c : text) {
    if (IsControlChar(c)) c = ' ';
  }
  return Utf8FromCodePoints(text);
}
