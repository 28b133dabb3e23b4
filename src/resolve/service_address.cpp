/*
 * Builds the file-info request from the configured host and a percent-encoded id, so an "&" or "#"
 * in an id cannot end the value early.
 */
#include "resolve/service_address.h"

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string EncodeQueryValue(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Taken as unsigned, a byte above 0x7F still gives table indexes 0 to 15: 0xB7 becomes "%B7".
  for (unsigned char c : value) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string ServiceAddress(const RunSettings& settings, const std::string& videoId) {
  return "http://" + settings.siteHost +
         "/api/client/get-video-file-info?json=true&videoId=" + EncodeQueryValue(videoId);
}

std::string VideoPageMarker(const RunSettings& settings) { return settings.videoHost + "/video/"; }
