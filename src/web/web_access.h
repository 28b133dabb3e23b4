#pragma once
// WebAccess: one complete, blocking HTTP or HTTPS request per call over WinINet. Each call opens and closes
// its own handles, so calls on different threads are independent and nothing carries over between calls
// except WinINet's own cookie store (in use unless `cookies` is given). Failures never throw: a handle that
// cannot be made gives the empty result; a failed send or read gives whatever body arrived.
// Built for Windows only (web_access_win.cpp); the decisions it makes live in web_request.h.
#include <string>

#include "web/web_request.h"

class WebAccess {
 public:
  // The body as GBK text: re-encoded from UTF-8 when the body (near its start) or the headers say utf-8, and
  // ending at its first zero byte.
  std::string FetchText(const std::string& url, const FetchOptions& options = {}) const;
  // The body bytes exactly as received, zero bytes included.
  std::string FetchBytes(const std::string& url, const FetchOptions& options = {}) const;
};
