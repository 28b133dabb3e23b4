#include "resolve/web_page_fetcher.h"
#include "web/web_access.h"

std::string WebPageFetcher::FetchText(const std::string& url) { return WebAccess().FetchText(url); }

std::string WebPageFetcher::FetchBytes(const std::string& url) { return WebAccess().FetchBytes(url); }
