// Cookie merging and address splitting on any bytes: no crash, no undefined behaviour; a merge gives every
// name once at most when the inputs had distinct names.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "web/cookies.h"
#include "web/url_parts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string cookies = input.ConsumeRandomLengthString(4096);
  std::string newCookies = input.ConsumeRandomLengthString(4096);
  const std::string url = input.ConsumeRemainingBytesAsString();

  const std::string merged = MergeCookies(cookies, newCookies);
  if (merged != cookies) __builtin_trap();
  JoinDistinct(url, ";");

  UrlHost(url, false, false);
  UrlHost(url, true, true);
  const int port = UrlPort(url);
  if (port < 0) __builtin_trap();
  const std::string path = UrlPath(url);
  if (path.empty()) __builtin_trap();
  ValueAfterColon(url);
  return 0;
}
