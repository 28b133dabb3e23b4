#pragma once
// One HTTP request as WebAccess makes it, minus the network: the verb, user agent and flags it opens with,
// the header block and body it sends, and what it makes of the response (redirect target, cookies, charset).
// The Windows side (web_access_win.cpp) only moves these values through WinINet.
#include <cstdint>
#include <optional>
#include <string>

extern const char kDefaultUserAgent[];  // DefaultUserAgent

// The optional arguments of FetchText and FetchBytes, in their order after the address. A left-out argument
// takes its default; `cookies` and `proxy` act differently when given at all, even empty. Pointers are the
// caller's variables, read and rewritten by the call; null leaves the argument out. Byte strings are
// std::string and may hold zero bytes.
struct FetchOptions {
  std::optional<int> method;  // 1 sends POST, anything else GET; every value but 0 sends a body
  std::optional<std::string> postText;  // the body when `postBytes` is empty
  // In/out. Given: WinINet's own cookie store is off for the request, these cookies are sent, and the
  // received ones are merged in afterwards (MergeCookies).
  std::string* cookies = nullptr;
  std::string* newCookies = nullptr;  // out: the cookies the response set, "; "-joined (";" when merged)
  std::string* headers = nullptr;     // in/out: extra lines joined by "\r\n"; the default lines are added here
  std::string* redirectOrHeaders = nullptr;  // out: Location value, else the raw header block; not cleared first
  std::optional<bool> noRedirect;
  std::string* postBytes = nullptr;  // in/out: the body; filled from `postText` when a body is sent and it is empty
  std::optional<std::string> proxy;  // host:port of an HTTP proxy for the http requests of the call
  std::string* rawHeaders = nullptr;  // out: status line and header lines joined by "\r\n"
  // The command line's own two, which the window never gives. The longest wait to connect, to send and for the
  // reply, each (default: 15 s, 30 s, 30 s).
  std::optional<uint32_t> timeoutMs;
  uint32_t* systemError = nullptr;  // out: the system's error code when no reply came, else 0
};

// WinINet's request flag values, named here so the portable core needs no Windows header.
constexpr uint32_t kFlagReload = 0x80000000u;
constexpr uint32_t kFlagNeedFile = 0x00000010u;
constexpr uint32_t kFlagNoCookies = 0x00080000u;
constexpr uint32_t kFlagNoAutoRedirect = 0x00200000u;
constexpr uint32_t kFlagSecure = 0x00800000u;
constexpr uint32_t kFlagIgnoreRedirectToHttps = 0x00004000u;

std::string RequestVerb(int method);

// The agent named by a "User-Agent:" line of `headers` (any case), else DefaultUserAgent.
std::string RequestUserAgent(const std::string& headers);

uint32_t RequestFlags(const std::string& url, bool cookiesGiven, bool noRedirect);

// The default lines that `headers` lacks (Referer, Accept, Accept-Language, Content-Type, in that order, each
// only when its name with colon occurs nowhere in the block), then the Cookie line when `cookies` is not empty.
void AddDefaultHeaders(std::string& headers, const std::string& url, const std::string& cookies);

// What a response's header lines say. `location` is the value of the last line containing "Location:" (so
// Content-Location counts too); `newCookies` is the name=value part of every Set-Cookie line joined by "; ".
struct HeaderScan {
  std::optional<std::string> location;
  std::string newCookies;
};
HeaderScan ScanResponseHeaders(const std::string& rawHeaders);

// A body is UTF-8 when its bytes hold "utf-8" (exact case) starting before byte 500, or when the headers name
// "utf-8" in any case.
bool BodyIsUtf8(const std::string& body, const std::string& rawHeaders);

// One call's arguments, with a local variable standing in for every in/out argument the caller left out.
class WebRequest {
 public:
  WebRequest(const std::string& url, const FetchOptions& options);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // What the handles are opened with.
  const std::string& Url() const { return url_; }
  std::string Verb() const { return RequestVerb(method_); }
  std::string UserAgent() const { return RequestUserAgent(headers_); }
  bool UsesProxy() const { return proxy_.has_value(); }
  std::optional<uint32_t> TimeoutMs() const { return timeoutMs_; }
  std::string ProxyList() const { return "http=" + proxy_.value_or(std::string()); }
  std::string Host() const;
  int Port() const;
  std::string Path() const;
  uint32_t Flags() const { return RequestFlags(url_, cookiesGiven_, noRedirect_); }

  // Once the request handle exists: completes the header block and picks the body, rewriting the caller's
  // `headers` and `postBytes`. Left undone when a handle fails, so those stay untouched then.
  void PrepareSend();
  const std::string& HeaderBlock() const { return headers_; }
  bool SendsBody() const { return method_ != 0; }
  const std::string& Body() const { return postBytes_; }

  // After the handles are closed: fills the out arguments from the response and gives the result, the body
  // re-encoded from UTF-8 to GBK and cut at its first zero byte when `asText`, else the bytes unchanged.
  std::string Finish(const std::string& rawHeaders, std::string body, bool asText);

 private:
  std::string url_;
  int method_;
  std::string postText_;
  bool cookiesGiven_;
  bool noRedirect_;
  std::optional<std::string> proxy_;
  std::optional<uint32_t> timeoutMs_;
  std::string localCookies_, localNewCookies_, localHeaders_, localRedirect_, localPostBytes_, localRawHeaders_;
  std::string& cookies_;
  std::string& newCookies_;
  std::string& headers_;
  std::string& redirectOrHeaders_;
  std::string& postBytes_;
  std::string& rawHeaders_;
};
