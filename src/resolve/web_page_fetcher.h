#pragma once
// The runs' fetcher in the Windows program: WebAccess with only the address given, so every request is a
// plain GET with the default headers and WinINet's own cookie store. One fetcher serves one run: its requests
// share one WinINet session and its keep-alive connections, from as many threads as the run uses.
#include "resolve/page_fetcher.h"
#include "web/web_access.h"

class WebPageFetcher : public PageFetcher {
 public:
  std::string FetchText(const std::string& url) override;
  std::string FetchBytes(const std::string& url) override;
  void Abandon() override;

 private:
  WebSession session_;
};
