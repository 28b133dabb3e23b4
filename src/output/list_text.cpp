#include "output/list_text.h"

#include <cstdint>

#include "output/json_escapes.h"
#include "web/gb18030.h"
#include "web/gbk_pairs.h"


std::string Utf8FromText(const std::string& text) { return Utf8FromCodePoints(CodePointsFromGb18030(text)); }

std::string SingleLineText(const std::string& text) {
  std::string line = text;
  // A title from a reply can hold a lone lead byte right before a CR or LF; read as one character, the pair
  // would carry the line end through every check.
  for (size_t i = 0; i < line.size(); i += Gb18030CharLength(line, i)) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) line[i] = ' ';
  }
  return line;
}

std::u32string DecodedText(const std::string& text) { return DecodeJsonEscapes(CodePointsFromGb18030(text)); }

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
  // The program's own encoding, less the four-byte characters GBK lacks.
  return GbkOnlyText(Gb18030FromCodePoints(text, missing), missing);
}

bool IsControlChar(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::u32string DecodedLineText(const std::string& text) {
  std::u32string decoded = DecodedText(text);
  for (char32_t& c : decoded) {
    if (IsControlChar(c)) c = ' ';
  }
  return decoded;
}

std::string DecodedLineField(const std::string& text) { return Utf8FromCodePoints(DecodedLineText(text)); }
