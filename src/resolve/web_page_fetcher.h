#pragma once
// The runs' fetcher in the Windows program: WebAccess with only the address given, so every request is a
// plain GET with the default headers and WinINet's own cookie store.
#include "resolve/page_fetcher.h"

class WebPageFetcher : public PageFetcher {
 public:
  std::string FetchText(const std::string& url) override;
  std::string FetchBytes(const std::string& url) override;
};
