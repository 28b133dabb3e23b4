// WebAccess over WinINet's wide entry points; every text crosses as code page 936.
#include <windows.h>
#include <wininet.h>

#include <cwchar>
#include <optional>
#include <utility>

#include "web/web_access.h"
#include "web/wide_text_win.h"

namespace {

// WinINet's own defaults let a server that accepts but never answers hold a worker for minutes or forever;
// these bound each wait while leaving ample room for slow replies.
constexpr DWORD kConnectTimeoutMs = 15000;
constexpr DWORD kSendTimeoutMs = 30000;
constexpr DWORD kReceiveTimeoutMs = 30000;

constexpr DWORD kReadChunk = 1024;
constexpr DWORD kFirstHeaderBufferBytes = 5000;

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

// Set on every handle: Windows hands them down from the Internet handle, Wine only honours them where set.
void SetTimeouts(HINTERNET handle) {
  const struct {
    DWORD option, milliseconds;
  } timeouts[] = {{INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs},
                  {INTERNET_OPTION_SEND_TIMEOUT, kSendTimeoutMs},
                  {INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs}};
  for (auto timeout : timeouts) InternetSetOptionW(handle, timeout.option, &timeout.milliseconds, sizeof(DWORD));
}

// The raw header block, however large: WinINet reports the size it needs when the first buffer is short.
// Empty when there is no response to describe.
std::string QueryRawHeaders(HINTERNET request) {
  DWORD bytes = kFirstHeaderBufferBytes;
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD length = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, &buffer[0], &length, nullptr)) {
      return GbkFromWide(buffer.c_str(), wcsnlen(buffer.c_str(), buffer.size()));
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= bytes) return std::string();
    bytes = length;
  }
  return std::string();
}

std::string ReadBody(HINTERNET request) {
  std::string body;
  for (;;) {
    char chunk[kReadChunk] = {};
    DWORD got = 0;
    InternetReadFile(request, chunk, kReadChunk, &got);
    if (got == 0) break;
    body.append(chunk, got);
  }
  return body;
}

struct Response {
  std::string rawHeaders;
  std::string body;
};

// Opens the three handles, sends and reads; nothing when a handle cannot be made. The handles are closed,
// request first, before this returns.
std::optional<Response> Exchange(WebRequest& request) {
  const std::wstring agent = WideFromGbk(request.UserAgent());
  InternetHandle internet(request.UsesProxy()
                              ? InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PROXY,
                                              WideFromGbk(request.ProxyList()).c_str(), L"", 0)
                              : InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!internet) return std::nullopt;
  SetTimeouts(internet.get());

  // A port WinINet's 16 bits cannot hold would silently reach some other port.
  const int port = request.Port();
  if (port < 0 || port > 0xFFFF) return std::nullopt;
  InternetHandle connection(InternetConnectW(internet.get(), WideFromGbk(request.Host()).c_str(),
                                             static_cast<INTERNET_PORT>(port), L"", L"", INTERNET_SERVICE_HTTP, 0,
                                             0));
  if (!connection) return std::nullopt;
  SetTimeouts(connection.get());

  InternetHandle handle(HttpOpenRequestW(connection.get(), WideFromGbk(request.Verb()).c_str(),
                                         WideFromGbk(request.Path()).c_str(), L"HTTP/1.1", nullptr, nullptr,
                                         request.Flags(), 0));
  if (!handle) return std::nullopt;
  SetTimeouts(handle.get());

  request.PrepareSend();
  const std::wstring headerBlock = WideFromGbk(request.HeaderBlock());
  const std::string& body = request.Body();
  const bool sendBody = request.SendsBody() && !body.empty();
  // The send's outcome is not looked at: a failed send simply reads no body and finds no headers.
  HttpSendRequestW(handle.get(), headerBlock.c_str(), static_cast<DWORD>(headerBlock.size()),
                   sendBody ? const_cast<char*>(body.data()) : nullptr, sendBody ? static_cast<DWORD>(body.size()) : 0);

  Response response;
  response.body = ReadBody(handle.get());
  response.rawHeaders = QueryRawHeaders(handle.get());
  return response;
}

std::string Fetch(const std::string& url, const FetchOptions& options, bool asText) {
  WebRequest request(url, options);
  std::optional<Response> response = Exchange(request);
  if (!response) return std::string();
  return request.Finish(response->rawHeaders, std::move(response->body), asText);
}

}  // namespace

std::string WebAccess::FetchText(const std::string& url, const FetchOptions& options) const {
  return Fetch(url, options, true);
}

std::string WebAccess::FetchBytes(const std::string& url, const FetchOptions& options) const {
  return Fetch(url, options, false);
}
