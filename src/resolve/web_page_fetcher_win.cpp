/*
 * Each fetch builds a short-lived WebAccess on the shared session_, which outlives it and which
 * Abandon acts on.
 */
#include "resolve/web_page_fetcher.h"

std::string WebPageFetcher::FetchText(const std::string& url) { return WebAccess(session_).FetchText(url); }

std::string WebPageFetcher::FetchBytes(const std::string& url) { return WebAccess(session_).FetchBytes(url); }

void WebPageFetcher::Abandon() { session_.Abandon(); }
