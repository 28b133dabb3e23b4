// A reply's header block as any server could send it: scanned for Location and Set-Cookie lines, merged into
// the cookies a request holds, checked for its character set; the request's own header block completed.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "web/cookies.h"
#include "web/web_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::string headers = input.ConsumeRandomLengthString(1024);
  std::string cookies = input.ConsumeRandomLengthString(1024);
  const std::string raw = input.ConsumeRemainingBytesAsString();

  HeaderScan scan = ScanResponseHeaders(raw);
  MergeCookies(cookies, scan.newCookies);
  BodyIsUtf8(raw, raw);
  RequestUserAgent(raw);
  AddDefaultHeaders(headers, raw, cookies);
  return 0;
}
