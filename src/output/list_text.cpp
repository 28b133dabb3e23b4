#include "output/list_text.h"

#include "web/charset.h"
#include "web/gbk_text.h"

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
