#include "resolve/video_id.h"

#include "web/gbk_text.h"

std::string VideoIdFromAddress(const std::string& address) {
  const int slash = FindLastInText(address, "/");
  if (slash == -1) return address;
  return address.substr(static_cast<size_t>(slash));
}
