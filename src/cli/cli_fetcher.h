#pragma once
// lumora-cli's fetcher: the program's own request (verb, header lines and their order, user agent) over the
// platform's HTTP stack, safe on several threads at once.
#include <memory>
#include <string>

#include "resolve/page_fetcher.h"

class CliFetcher : public PageFetcher {
 public:
  // Why the last request for `url` gave nothing ("timed out", "connection refused", ...); "no reply" when the
  // platform does not say.
  virtual std::string FailureReason(const std::string& url) = 0;
};

// At most `transfers` requests are on the wire at once.
std::unique_ptr<CliFetcher> MakeCliFetcher(int transfers);
