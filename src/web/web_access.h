#pragma once
// WebAccess: one complete, blocking HTTP or HTTPS request per call over WinINet. Without a session, each call
// opens and closes its own handles, so calls on different threads are independent and nothing carries over
// between calls except WinINet's own cookie store (in use unless `cookies` is given). With a session, calls
// share its handles and WinINet's keep-alive connections; the bytes sent are the same. Failures never throw:
// a handle that cannot be made, a read that fails part-way or a body beyond kMaxBodyBytes gives the empty
// result; a failed send gives whatever body arrived (none).
// Built for Windows only (web_access_win.cpp); the decisions it makes live in web_request.h.
#include <memory>
#include <string>

#include "web/web_request.h"

// No page or reply the program reads comes near this; a larger body is a failed fetch, not a memory hog.
inline constexpr size_t kMaxBodyBytes = 16u * 1024 * 1024;

// The requests of one run: one Internet handle and one connection handle per server, shared by requests on
// several threads. Abandon makes every request waiting for its answer give the empty result at once, and fails
// every later request of the session; a call already made to a server is left to end by itself on the thread
// that made it, which then closes the request's handle.
class WebSession {
 public:
  WebSession();
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  void Abandon();

  struct State;

 private:
  friend class WebAccess;
  std::shared_ptr<State> state_;  // shared with requests still talking to a server after an Abandon
};

class WebAccess {
 public:
  WebAccess() = default;
  explicit WebAccess(WebSession& session) : session_(&session) {}

  // The body as GBK text: re-encoded from UTF-8 when the body (near its start) or the headers say utf-8, and
  // ending at its first zero byte.
  std::string FetchText(const std::string& url, const FetchOptions& options = {}) const;
  // The body bytes exactly as received, zero bytes included.
  std::string FetchBytes(const std::string& url, const FetchOptions& options = {}) const;

 private:
  WebSession* session_ = nullptr;
};
