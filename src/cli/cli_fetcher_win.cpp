// The Windows command line asks through the window's own WinINet requests, one session for the run, so both
// send the same requests.
#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <cstdlib>

#include "cli/cli_fetcher.h"
#include "web/web_access.h"

namespace {

// WinINet's own wait for a reply when --timeout is not given (web_access_win.cpp).
constexpr std::chrono::milliseconds kDefaultReplyWait{30000};

struct Failure {
  const char* reason;
  bool mayPass;
};

Failure FailureOf(uint32_t error) {
  switch (error) {
    case ERROR_INTERNET_TIMEOUT:
      return {"timed out", true};
    case ERROR_INTERNET_CANNOT_CONNECT:
      return {"connection refused", true};
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return {"unknown host", false};
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      return {"connection dropped", true};
    case 0:
      return {"no reply", false};
    default:
      return {nullptr, false};
  }
}

// The status code of "HTTP/1.1 404 Not Found"; 0 without a status line.
int StatusOf(const std::string& rawHeaders) {
  if (rawHeaders.rfind("HTTP/", 0) != 0) return 0;
  const size_t blank = rawHeaders.find(' ');
  return blank == std::string::npos ? 0 : std::atoi(rawHeaders.c_str() + blank + 1);
}

class WinInetCliFetcher : public CliFetcher {
 public:
  explicit WinInetCliFetcher(const FetcherSettings& settings) : settings_(settings) {}

  CliReply Fetch(const std::string& url, bool asText) override {
    std::string headers = settings_.userAgent.empty() ? std::string() : "User-Agent: " + settings_.userAgent;
    std::string rawHeaders;
    uint32_t systemError = 0;
    FetchOptions options;
    options.headers = &headers;
    options.rawHeaders = &rawHeaders;
    options.systemError = &systemError;
    if (settings_.timeoutSeconds) options.timeoutMs = static_cast<uint32_t>(settings_.timeoutSeconds) * 1000;
    const std::string proxy = ProxyFor(settings_.proxy, url);
    if (!proxy.empty()) options.proxy = proxy;
    const WebAccess access(session_);
    CliReply reply;
    const auto start = std::chrono::steady_clock::now();
    reply.body = asText ? access.FetchText(url, options) : access.FetchBytes(url, options);
    reply.status = StatusOf(rawHeaders);
    if (reply.status == 0) {
      // INTERNET_OPTION_RECEIVE_TIMEOUT bounds the wait for a reply: a request that failed only once that wait
      // had passed ended by it. WinINet's documented error for it is ERROR_INTERNET_TIMEOUT; a stack that
      // reports ERROR_INTERNET_CONNECTION_ABORTED instead is read the same way.
      if (systemError == ERROR_INTERNET_CONNECTION_ABORTED && std::chrono::steady_clock::now() - start >= ReplyWait()) {
        systemError = ERROR_INTERNET_TIMEOUT;
      }
      const Failure failure = FailureOf(systemError);
      reply.failure = failure.reason ? failure.reason : "WinINet error " + std::to_string(systemError);
      reply.mayPass = failure.mayPass;
    }
    return reply;
  }

  void Abandon() override { session_.Abandon(); }

 private:
  std::chrono::milliseconds ReplyWait() const {
    return settings_.timeoutSeconds ? std::chrono::milliseconds(settings_.timeoutSeconds * 1000) : kDefaultReplyWait;
  }

  const FetcherSettings settings_;
  WebSession session_;
};

}  // namespace

// The run's thread count bounds the requests in flight; the session needs no limit of its own.
std::unique_ptr<CliFetcher> MakeCliFetcher(const FetcherSettings& settings) {
  return std::make_unique<WinInetCliFetcher>(settings);
}
