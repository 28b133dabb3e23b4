#include "web/charset.h"

namespace {
std::string ConvertWithDefaults(const std::string& bytes) {
  std::string from, to;
  return ConvertCharset(bytes, from, to);
}
}  // namespace

std::string ConvertCharset(const std::string& bytes) { return ConvertWithDefaults(bytes); }
