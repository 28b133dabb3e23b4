#include "download/download_address.h"

#include "output/list_text.h"

std::string DownloadAddress(const std::string& rowUrl) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string address;
  for (const char c : Utf8FromCodePoints(DecodedLineText(rowUrl))) {
    const auto byte = static_cast<unsigned char>(c);
    // A space only reaches here from a control character the line rules made one; both are sent encoded.
    if (byte > 0x20 && byte < 0x7F) {
      address += c;
    } else {
      address += '%';
      address += kHex[byte >> 4];
      address += kHex[byte & 0xF];
    }
  }
  return address;
}
