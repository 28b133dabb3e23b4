#pragma once
// Splitting an address into the pieces a connection needs, and reading a header line's value. Pure text
// routines over GBK texts; see gbk_text.h for positions, case and spaces.
#include <string>

// The text after the first ":" of `line`, trimmed; empty when there is no ":".
std::string ValueAfterColon(const std::string& line);

// The host of `url`, lowercased; an address without a scheme is taken as http. With `keepPort` its ":port"
// stays on; with `lastTwoLabels` only the last two dot-separated labels are kept.
std::string UrlHost(const std::string& url, bool lastTwoLabels = false, bool keepPort = false);

// The port the address names, else 443 for "https" addresses and 80 for the rest. Only leading digits count
// (0 when there are none); a number too large for an int gives INT_MAX.
int UrlPort(const std::string& url);

// The object path with query, beginning with "/". The host is looked for from the start of the address, so a
// host that also occurs in the scheme ("h" in "http://h/x") yields "//h/x".
std::string UrlPath(const std::string& url);
