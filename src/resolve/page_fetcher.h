#pragma once
// How the runs fetch pages and service replies: the Windows program plugs in WebAccess (FetchText with only
// the address given), tests plug in canned replies.
#include <string>

class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  // The page at `url` as GBK text; empty on any failure.
  virtual std::string FetchText(const std::string& url) = 0;
};
