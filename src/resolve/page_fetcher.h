#pragma once
// How the runs fetch pages and service replies: the Windows program plugs in WebAccess (FetchText and
// FetchBytes with only the address given), tests plug in canned replies. A run calls one fetcher from
// several threads at once.
#include <string>

class PageFetcher {
 public:
  virtual ~PageFetcher() = default;
  // The page at `url` as GBK text (UTF-8 replies re-encoded); empty on any failure.
  virtual std::string FetchText(const std::string& url) = 0;
  // The body at `url` exactly as received, no character-set step; empty on any failure.
  virtual std::string FetchBytes(const std::string& url) = 0;
  // The run was cancelled: every request in flight gives the empty result at once, and so does every later one.
  virtual void Abandon() {}
};
