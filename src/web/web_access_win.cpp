// WebAccess over WinINet's wide entry points; every text crosses through the explicit wide conversion.
#include <windows.h>
#include <wininet.h>

#include <condition_variable>
#include <cwchar>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "web/internet_handle_win.h"
#include "web/web_access.h"
#include "web/wide_text_win.h"
#include "web/wininet_limits_win.h"

namespace {

// WinINet's own defaults let a server that accepts but never answers hold a worker for minutes or forever;
// these bound each wait while leaving ample room for slow replies.
constexpr DWORD kConnectTimeoutMs = 15000;
constexpr DWORD kSendTimeoutMs = 30000;
constexpr DWORD kReceiveTimeoutMs = 30000;

constexpr DWORD kReadChunk = 64 * 1024;
constexpr DWORD kFirstHeaderBufferBytes = 5000;

// Set on every handle: Windows hands them down from the Internet handle, Wine only honours them where set.
// `waitMs`, when given, stands for each of the three.
void SetTimeouts(HINTERNET handle, std::optional<uint32_t> waitMs = std::nullopt) {
  const struct {
    DWORD option, milliseconds;
  } timeouts[] = {{INTERNET_OPTION_CONNECT_TIMEOUT, waitMs.value_or(kConnectTimeoutMs)},
                  {INTERNET_OPTION_SEND_TIMEOUT, waitMs.value_or(kSendTimeoutMs)},
                  {INTERNET_OPTION_RECEIVE_TIMEOUT, waitMs.value_or(kReceiveTimeoutMs)}};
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
      return TextFromWide(buffer.c_str(), wcsnlen(buffer.c_str(), buffer.size()));
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= bytes) return std::string();
    bytes = length;
  }
  return std::string();
}

}  // namespace

struct WebSession::State {
  std::mutex mutex;
  bool abandoned = false;
  HANDLE abandonedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set once, never reset
  HINTERNET internet = nullptr;
  std::string agent;
  std::map<std::pair<std::string, int>, HINTERNET> connections;
  // The threads that talk to the servers, kept for the session's next requests: starting a thread is dear
  // under Wine. They leave once the session is closing and nothing is left to do.
  std::deque<std::function<void()>> talks;
  std::condition_variable talkWaiting;
  int idleTalkers = 0;
  bool closing = false;

  // Runs when the last owner lets go: the session itself, a request, a talker. So no call is being made or
  // will be made on these handles, nor on a request handle made from them.
  ~State() {
    for (auto& connection : connections) InternetCloseHandle(connection.second);
    if (internet) InternetCloseHandle(internet);
    if (abandonedEvent) CloseHandle(abandonedEvent);
  }
};

namespace {

// The calls on one request's handle, made by one thread, and the session it belongs to (none for a request
// with handles of its own). Once the session is abandoned no further call is made: the thread closes the handle
// after the call under way returns by itself.
class RequestCalls {
 public:
  RequestCalls(HINTERNET handle, WebSession::State* session) : handle_(handle), session_(session) {}

  HINTERNET handle() const { return handle_; }

  // Runs one blocking WinINet call on the handle; false when the session was abandoned before or during it.
  template <typename Call>
  bool Blocking(Call call) {
    if (Abandoned()) return false;
    return call() && !Abandoned();
  }

 private:
  bool Abandoned() const {
    if (!session_) return false;
    std::lock_guard<std::mutex> lock(session_->mutex);
    return session_->abandoned;
  }

  HINTERNET handle_;
  WebSession::State* session_;
};

// The whole body, or nothing when a read fails part-way (its error kept in `error` unless one is there already)
// or the body outgrows kMaxBodyBytes.
std::optional<std::string> ReadBody(RequestCalls& calls, DWORD& error) {
  std::string body;
  std::vector<char> chunk(kReadChunk);
  for (;;) {
    DWORD got = 0;
    if (!calls.Blocking([&] {
          const bool read =
              InternetReadFile(calls.handle(), chunk.data(), static_cast<DWORD>(chunk.size()), &got) != FALSE;
          if (!read && error == 0) error = GetLastError();
          return read;
        })) {
      return std::nullopt;
    }
    if (got == 0) return body;
    if (body.size() + got > kMaxBodyBytes) return std::nullopt;
    body.append(chunk.data(), got);
  }
}

struct Response {
  std::string rawHeaders;
  std::string body;
};

// What goes out once the request handle exists: the header block and the body, taken from the request.
struct Outgoing {
  std::wstring headerBlock;
  std::string body;
  bool sendBody = false;
};

Outgoing PrepareOutgoing(WebRequest& request) {
  request.PrepareSend();
  return {WideFromText(request.HeaderBlock()), request.Body(), request.SendsBody() && !request.Body().empty()};
}

// `error` gets the system's error code of a failed send or read.
std::optional<Response> Transfer(RequestCalls& calls, Outgoing& outgoing, DWORD& error) {
  // The send's outcome only names the error: a failed send simply reads no body and finds no headers.
  if (!calls.Blocking([&] {
        if (!HttpSendRequestW(calls.handle(), outgoing.headerBlock.c_str(),
                              static_cast<DWORD>(outgoing.headerBlock.size()),
                              outgoing.sendBody ? &outgoing.body[0] : nullptr,
                              outgoing.sendBody ? static_cast<DWORD>(outgoing.body.size()) : 0)) {
          error = GetLastError();
        }
        return true;
      })) {
    return std::nullopt;
  }
  Response response;
  std::optional<std::string> received = ReadBody(calls, error);
  if (!received) return std::nullopt;
  response.body = std::move(*received);
  if (!calls.Blocking([&] {
        response.rawHeaders = QueryRawHeaders(calls.handle());
        return true;
      })) {
    return std::nullopt;
  }
  return response;
}

// Opens the three handles, sends and reads; nothing when a handle cannot be made. The handles are closed,
// request first, before this returns.
std::optional<Response> ExchangeAlone(WebRequest& request, DWORD& error) {
  const std::wstring agent = WideFromText(request.UserAgent());
  InternetHandle internet(request.UsesProxy()
                              ? InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PROXY,
                                              WideFromText(request.ProxyList()).c_str(), L"", 0)
                              : InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!internet) return std::nullopt;
  SetTimeouts(internet.get(), request.TimeoutMs());

  InternetHandle connection(InternetConnectW(internet.get(), WideFromText(request.Host()).c_str(),
                                             static_cast<INTERNET_PORT>(request.Port()), L"", L"",
                                             INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return std::nullopt;
  SetTimeouts(connection.get(), request.TimeoutMs());

  InternetHandle handle(HttpOpenRequestW(connection.get(), WideFromText(request.Verb()).c_str(),
                                         WideFromText(request.Path()).c_str(), L"HTTP/1.1", nullptr, nullptr,
                                         request.Flags(), 0));
  if (!handle) return std::nullopt;
  SetTimeouts(handle.get(), request.TimeoutMs());
  RequestCalls calls(handle.get(), nullptr);
  Outgoing outgoing = PrepareOutgoing(request);
  return Transfer(calls, outgoing, error);
}

// The session's handle for the request's server, made on first use; null once the session is abandoned.
// Called with the session's lock held.
HINTERNET SessionConnection(WebSession::State& session, WebRequest& request, const std::string& agent) {
  if (session.abandoned) return nullptr;
  if (!session.internet) {
    session.internet =
        InternetOpenW(WideFromText(agent).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!session.internet) return nullptr;
    SetTimeouts(session.internet);
    session.agent = agent;
  }
  const auto server = std::make_pair(request.Host(), request.Port());
  HINTERNET& connection = session.connections[server];
  if (!connection) {
    connection = InternetConnectW(session.internet, WideFromText(server.first).c_str(),
                                  static_cast<INTERNET_PORT>(server.second), L"", L"", INTERNET_SERVICE_HTTP, 0, 0);
    if (connection) SetTimeouts(connection);
  }
  return connection;
}

// One request of a session, shared by the thread that talks to the server and the thread that asked for it.
// The asking thread waits for the answer or for the session's abandonment, whichever comes first, and leaves;
// the talking thread alone makes the calls on the request's handle and closes it once they are over (see
// "Cancelling requests" in docs/architecture.md), then goes back to waiting for work.
struct SessionExchange {
  std::shared_ptr<WebSession::State> session;
  InternetHandle request;
  Outgoing outgoing;
  std::optional<Response> response;
  DWORD error = 0;
  HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  ~SessionExchange() {
    if (answered) CloseHandle(answered);
  }

  // Whatever a talk throws ends its request as failed, here at the talking thread's edge.
  void Run() noexcept {
    try {
      RequestCalls calls(request.get(), session.get());
      response = Transfer(calls, outgoing, error);
    } catch (...) {
      response.reset();
    }
    request.Reset();
    SetEvent(answered);
  }
};

void Talker(std::shared_ptr<WebSession::State> session) {
  std::unique_lock<std::mutex> lock(session->mutex);
  for (;;) {
    ++session->idleTalkers;
    session->talkWaiting.wait(lock, [&] { return !session->talks.empty() || session->closing; });
    --session->idleTalkers;
    if (session->talks.empty()) return;
    std::function<void()> talk = std::move(session->talks.front());
    session->talks.pop_front();
    lock.unlock();
    talk();
    lock.lock();
  }
}

// Hands `talk` to an idle talker, or to a new one; false when no thread could be started.
bool StartTalk(const std::shared_ptr<WebSession::State>& session, std::function<void()> talk) {
  std::lock_guard<std::mutex> lock(session->mutex);
  if (session->idleTalkers == 0) {
    try {
      std::thread(Talker, session).detach();
    } catch (const std::system_error&) {
      return false;
    }
  }
  session->talks.push_back(std::move(talk));
  session->talkWaiting.notify_one();
  return true;
}

std::optional<Response> ExchangeInSession(WebRequest& request, const std::shared_ptr<WebSession::State>& session,
                                          DWORD& error) {
  auto exchange = std::make_shared<SessionExchange>();
  exchange->session = session;
  {
    std::lock_guard<std::mutex> lock(session->mutex);
    HINTERNET connection = SessionConnection(*session, request, request.UserAgent());
    if (!connection) return std::nullopt;
    HINTERNET handle = HttpOpenRequestW(connection, WideFromText(request.Verb()).c_str(),
                                        WideFromText(request.Path()).c_str(), L"HTTP/1.1", nullptr, nullptr,
                                        request.Flags(), 0);
    if (!handle) return std::nullopt;
    exchange->request.Reset(handle);
    SetTimeouts(handle, request.TimeoutMs());
  }
  exchange->outgoing = PrepareOutgoing(request);
  if (!exchange->answered) return std::nullopt;
  if (!StartTalk(session, [exchange] { exchange->Run(); })) {
    exchange->Run();
    error = exchange->error;
    return std::move(exchange->response);
  }
  const HANDLE waits[] = {exchange->answered, session->abandonedEvent};
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
  error = exchange->error;
  return std::move(exchange->response);
}

std::optional<Response> Exchange(WebRequest& request, const std::shared_ptr<WebSession::State>& session,
                                 DWORD& error) {
  // A port WinINet's 16 bits cannot hold would silently reach some other port.
  const int port = request.Port();
  if (port < 0 || port > 0xFFFF) return std::nullopt;
  // A session holds one agent and no proxy; a request that asks for others gets handles of its own.
  if (session && !request.UsesProxy() && (session->agent.empty() || session->agent == request.UserAgent())) {
    return ExchangeInSession(request, session, error);
  }
  return ExchangeAlone(request, error);
}

std::string Fetch(const std::string& url, const FetchOptions& options, bool asText,
                  const std::shared_ptr<WebSession::State>& session) {
  WebRequest request(url, options);
  DWORD error = 0;
  std::optional<Response> response = Exchange(request, session, error);
  if (options.systemError) *options.systemError = error;
  if (!response) return std::string();
  return request.Finish(response->rawHeaders, std::move(response->body), asText);
}

}  // namespace

WebSession::WebSession() : state_(std::make_shared<State>()) { RaiseWinInetConnectionLimits(); }

WebSession::~WebSession() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->closing = true;
  state_->talkWaiting.notify_all();
}

// Closes nothing: a request handle may be in a call on its talking thread, and the session's handles are
// closed when its last talker is done with them.
void WebSession::Abandon() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->abandoned = true;
  SetEvent(state_->abandonedEvent);
}

std::string WebAccess::FetchText(const std::string& url, const FetchOptions& options) const {
  return Fetch(url, options, true, session_ ? session_->state_ : nullptr);
}

std::string WebAccess::FetchBytes(const std::string& url, const FetchOptions& options) const {
  return Fetch(url, options, false, session_ ? session_->state_ : nullptr);
}
