// WebAccess over real WinINet against the bundled site: what the site received (its request log) and what the
// call handed back. Every request carries a token unique to this run so the log can be read across runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_config.h"
#include "resolve/web_page_fetcher.h"
#include "web/web_access.h"
#include "wininet_call_log.h"

namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kSite = std::string("http://") + LUMORA_SITE_HOST;

// GBK and UTF-8 forms of the site's charset sample "中文页面：共2页。".
const std::string kSampleGbk = "\xD6\xD0\xCE\xC4\xD2\xB3\xC3\xE6\xA3\xBA\xB9\xB2" "2\xD2\xB3\xA1\xA3";
const std::string kSampleUtf8 =
    "\xE4\xB8\xAD\xE6\x96\x87\xE9\xA1\xB5\xE9\x9D\xA2\xEF\xBC\x9A\xE5\x85\xB1" "2\xE9\xA1\xB5\xE3\x80\x82";

// One request as the site logged it.
struct LoggedRequest {
  std::string method, path, body;
  std::vector<std::string> headers;
};

// Just enough JSON for the site's log lines: objects of strings, numbers and arrays of strings. Strings come
// back as the bytes the site saw (it writes them as latin-1 code points).
class JsonLine {
 public:
  explicit JsonLine(const std::string& text) : text_(text) {}

  bool Parse(LoggedRequest* out) {
    if (!Skip('{')) return false;
    while (!Peek('}')) {
      std::string key;
      if (!String(&key) || !Skip(':')) return false;
      if (key == "headers") {
        if (!Skip('[')) return false;
        while (!Peek(']')) {
          std::string header;
          if (!String(&header)) return false;
          out->headers.push_back(header);
          Skip(',');
        }
        Skip(']');
      } else if (Peek('"')) {
        std::string value;
        if (!String(&value)) return false;
        if (key == "method") out->method = value;
        if (key == "path") out->path = value;
        if (key == "body") out->body = value;
      } else {
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}') ++pos_;
      }
      Skip(',');
    }
    return true;
  }

 private:
  void Blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool Peek(char c) {
    Blanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool Skip(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }
  bool String(std::string* out) {
    if (!Skip('"')) return false;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      c = text_[pos_++];
      switch (c) {
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'u':
          if (pos_ + 4 > text_.size()) return false;
          *out += static_cast<char>(std::stoi(text_.substr(pos_, 4), nullptr, 16) & 0xFF);
          pos_ += 4;
          break;
        default: *out += c;
      }
    }
    return Skip('"');
  }

  const std::string& text_;
  size_t pos_ = 0;
};

class WebAccessTest : public ::testing::Test {
 protected:
  // An address on the site whose query carries this run's token and `name`.
  static std::string Url(const std::string& path, const std::string& name) {
    static const std::string run = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    return kSite + path + (path.find('?') == std::string::npos ? "?" : "&") + "t=" + name + "-" + run;
  }
  static std::string PathOf(const std::string& url) { return url.substr(kSite.size()); }

  // Every logged request whose path (as sent) is `path`, oldest first.
  static std::vector<LoggedRequest> Logged(const std::string& path) {
    std::string text;
    if (const char* file = std::getenv("LUMORA_SITE_LOG")) {
      std::ifstream in(std::string("Z:") + file, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      text = all.str();
    } else {
      text = WebAccess().FetchBytes(kSite + "/__log");
    }
    std::vector<LoggedRequest> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      LoggedRequest request;
      if (JsonLine(line).Parse(&request) && request.path == path) found.push_back(request);
    }
    return found;
  }
  // The one request logged for `path`.
  static LoggedRequest LoggedOnce(const std::string& path) {
    const std::vector<LoggedRequest> found = Logged(path);
    EXPECT_EQ(found.size(), 1u) << path;
    return found.empty() ? LoggedRequest() : found.front();
  }

  // The header lines the routine chose: those WinINet adds by itself on every request are left out.
  static std::vector<std::string> OwnHeaders(const LoggedRequest& request) {
    static const char* const kPlatformLines[] = {"Host:", "User-Agent:", "Pragma:", "Cache-Control:", "Connection:",
                                                 "Content-Length:"};
    std::vector<std::string> own;
    for (const std::string& line : request.headers) {
      bool platform = false;
      for (const char* name : kPlatformLines) platform = platform || line.rfind(name, 0) == 0;
      if (!platform) own.push_back(line);
    }
    return own;
  }
  // How many of `paths` the site has received.
  static int ReceivedOf(const std::vector<std::string>& paths) {
    int received = 0;
    for (const std::string& path : paths) received += Logged(path).empty() ? 0 : 1;
    return received;
  }

  // Eight requests of `fetcher` at once all reach the site before the first is answered.
  static void ExpectInFlightTogether(WebPageFetcher& fetcher, const std::string& name) {
    constexpr int kRequests = 8;
    std::atomic<int> answered{0};
    std::vector<std::string> paths;
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
      const std::string url = Url("/echo?delay_ms=4000", name + std::to_string(i));
      paths.push_back(PathOf(url));
      threads.emplace_back([&fetcher, &answered, url] {
        if (!fetcher.FetchText(url).empty()) ++answered;
      });
    }
    int received = 0;
    for (int wait = 0; wait < 400 && answered == 0 && received < kRequests; ++wait) {
      received = ReceivedOf(paths);
      if (received < kRequests) Sleep(10);
    }
    EXPECT_EQ(received, kRequests) << "requests the site had before the first answer";
    EXPECT_EQ(answered, 0);
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(answered, kRequests);
  }

  // The lines of header `name`, whose case WinINet keeps as the caller wrote it.
  static std::vector<std::string> HeaderLines(const LoggedRequest& request, const std::string& name) {
    std::vector<std::string> lines;
    for (const std::string& line : request.headers) {
      if (line.size() > name.size() && line[name.size()] == ':' &&
          CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, line.c_str(), static_cast<int>(name.size()), name.c_str(),
                         static_cast<int>(name.size())) == CSTR_EQUAL) {
        lines.push_back(line);
      }
    }
    return lines;
  }
};

TEST_F(WebAccessTest, DefaultRequestSendsExactlyTheFixedHeaders) {
  const std::string url = Url("/echo?b=1", "default");
  const std::string body = WebAccess().FetchText(url);
  EXPECT_THAT(body, HasSubstr("\"path\": \"" + PathOf(url) + "\""));

  const LoggedRequest logged = LoggedOnce(PathOf(url));
  EXPECT_EQ(logged.method, "GET");
  EXPECT_THAT(OwnHeaders(logged),
              ElementsAre("Referer: " + url, "Accept: */*", "Accept-Language: zh-cn",
                          "Content-Type: application/x-www-form-urlencoded"));
  EXPECT_THAT(HeaderLines(logged, "User-Agent"), ElementsAre(std::string("User-Agent: ") + kDefaultUserAgent));
  EXPECT_THAT(HeaderLines(logged, "Cookie"), IsEmpty());
  EXPECT_EQ(logged.body, "");
}

TEST_F(WebAccessTest, UserAgentFromCallersHeaders) {
  struct Case {
    const char* name;
    std::string headers, sentLine;
  } cases[] = {
      {"ua-only", "User-Agent: Foo", "User-Agent: Foo"},
      {"ua-first", "user-agent: Bar/2\r\nX-Extra: 1", "user-agent: Bar/2"},
      {"ua-last", "X-Extra: 1\r\nUser-Agent: Baz", "User-Agent: Baz"},
  };
  for (const auto& c : cases) {
    const std::string url = Url("/echo", c.name);
    std::string headers = c.headers;
    FetchOptions options;
    options.headers = &headers;
    WebAccess().FetchText(url, options);
    const LoggedRequest logged = LoggedOnce(PathOf(url));
    EXPECT_THAT(HeaderLines(logged, "User-Agent"), ElementsAre(c.sentLine)) << c.name;
    // The caller's variable holds the block that was sent: its own lines, then the defaults.
    EXPECT_EQ(headers, c.headers + "\r\nReferer: " + url +
                           "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded")
        << c.name;
  }
}

TEST_F(WebAccessTest, CallersAcceptLineIsNotDoubled) {
  const std::string url = Url("/echo", "accept");
  std::string headers = "Accept: text/html";
  FetchOptions options;
  options.headers = &headers;
  WebAccess().FetchText(url, options);
  EXPECT_THAT(OwnHeaders(LoggedOnce(PathOf(url))),
              ElementsAre("Accept: text/html", "Referer: " + url, "Accept-Language: zh-cn",
                          "Content-Type: application/x-www-form-urlencoded"));
}

TEST_F(WebAccessTest, BodyIsSentForEveryMethodButZero) {
  struct Case {
    const char* name;
    int method;
    std::string postText, postBytes, verb, body;
  } cases[] = {
      {"post-text", 1, "a=1", "", "POST", "a=1"},
      {"post-bytes", 1, "ignored", "x=\xD6\xD0", "POST", "x=\xD6\xD0"},
      {"method-2", 2, "q=2", "", "GET", "q=2"},
      {"method-0", 0, "a=1", "", "GET", ""},
  };
  for (const auto& c : cases) {
    const std::string url = Url("/echo", c.name);
    std::string postBytes = c.postBytes;
    FetchOptions options;
    options.method = c.method;
    options.postText = c.postText;
    options.postBytes = &postBytes;
    WebAccess().FetchText(url, options);
    const LoggedRequest logged = LoggedOnce(PathOf(url));
    EXPECT_EQ(logged.method, c.verb) << c.name;
    EXPECT_EQ(logged.body, c.body) << c.name;
    EXPECT_EQ(postBytes, c.body) << c.name;
  }
}

TEST_F(WebAccessTest, BytesComeBackWholeTextStopsAtZero) {
  // /echo/raw answers with the request exactly as it arrived, body included.
  const std::string body("a\0b\xFF", 4);
  std::string postBytes = body;
  FetchOptions options;
  options.method = 1;
  options.postBytes = &postBytes;
  const std::string bytes = WebAccess().FetchBytes(Url("/echo/raw", "bytes"), options);
  EXPECT_THAT(bytes, StartsWith("POST /echo/raw?t=bytes-"));
  ASSERT_GE(bytes.size(), body.size());
  EXPECT_EQ(bytes.substr(bytes.size() - body.size()), body);
  const std::string text = WebAccess().FetchText(Url("/echo/raw", "text-zero"), options);
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 1), "a");
}

TEST_F(WebAccessTest, CookiesGivenAreSentAndMergedWithoutTheStore) {
  std::string cookies = "a=0; z=9", newCookies;
  FetchOptions options;
  options.cookies = &cookies;
  options.newCookies = &newCookies;
  const std::string url = Url("/fault/cookies?path=/echo/given", "cookies-given");
  WebAccess().FetchText(url, options);
  EXPECT_THAT(HeaderLines(LoggedOnce(PathOf(url)), "Cookie"), ElementsAre("Cookie: a=0; z=9"));
  EXPECT_EQ(cookies, "a=1; b=2; z=9");
  EXPECT_EQ(newCookies, "a=1;b=2");
  // With cookies given WinINet neither stored these nor sends any of its own.
  const std::string later = Url("/echo/given", "cookies-given-later");
  WebAccess().FetchText(later);
  EXPECT_THAT(HeaderLines(LoggedOnce(PathOf(later)), "Cookie"), IsEmpty());
}

TEST_F(WebAccessTest, CookiesGivenButEmpty) {
  std::string cookies;
  FetchOptions options;
  options.cookies = &cookies;
  const std::string url = Url("/fault/cookies?path=/echo/empty", "cookies-empty");
  WebAccess().FetchText(url, options);
  EXPECT_THAT(HeaderLines(LoggedOnce(PathOf(url)), "Cookie"), IsEmpty());
  EXPECT_EQ(cookies, "a=1; b=2");
  const std::string later = Url("/echo/empty", "cookies-empty-later");
  WebAccess().FetchText(later);
  EXPECT_THAT(HeaderLines(LoggedOnce(PathOf(later)), "Cookie"), IsEmpty());
}

TEST_F(WebAccessTest, CookiesLeftOutUseWinInetsStore) {
  std::string newCookies;
  FetchOptions options;
  options.newCookies = &newCookies;
  WebAccess().FetchText(Url("/fault/cookies?path=/echo/store", "store-set"), options);
  EXPECT_EQ(newCookies, "a=1; b=2");  // two Set-Cookie lines, not merged
  const std::string later = Url("/echo/store", "store-later");
  WebAccess().FetchText(later);
  const std::vector<std::string> sent = HeaderLines(LoggedOnce(PathOf(later)), "Cookie");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_THAT(sent[0], HasSubstr("a=1"));
  EXPECT_THAT(sent[0], HasSubstr("b=2"));
}

TEST_F(WebAccessTest, SetCookieWithoutSemicolonGivesAnEmptyItem) {
  std::string newCookies = "stale";
  FetchOptions options;
  options.newCookies = &newCookies;
  WebAccess().FetchText(Url("/fault/cookie-bare", "bare"), options);
  EXPECT_EQ(newCookies, "");
}

TEST_F(WebAccessTest, LocationOrTheRawHeaderBlock) {
  std::string redirect, rawHeaders;
  FetchOptions options;
  options.redirectOrHeaders = &redirect;
  options.rawHeaders = &rawHeaders;
  WebAccess().FetchText(Url("/fault/locations", "locations"), options);
  EXPECT_EQ(redirect, kSite + "/second");  // the last of two Location lines

  redirect.clear();
  WebAccess().FetchText(Url("/echo", "raw-fallback"), options);
  EXPECT_THAT(rawHeaders, StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(rawHeaders, HasSubstr("\r\nContent-Type: application/json; charset=utf-8\r\n"));
  EXPECT_EQ(redirect, rawHeaders);
}

TEST_F(WebAccessTest, RedirectFollowedUnlessSwitchedOff) {
  const std::string url = Url("/fault/redirect", "redirect");
  std::string redirect;
  FetchOptions options;
  options.redirectOrHeaders = &redirect;
  EXPECT_THAT(WebAccess().FetchText(url, options), HasSubstr("redirect target reached"));
  EXPECT_EQ(LoggedOnce(PathOf(url)).method, "GET");
  EXPECT_THAT(redirect, StartsWith("HTTP/1.1 200"));  // the final response has no Location

  redirect.clear();
  options.noRedirect = true;
  EXPECT_THAT(WebAccess().FetchText(Url("/fault/redirect", "no-redirect"), options),
              Not(HasSubstr("redirect target reached")));
  EXPECT_EQ(redirect, kSite + "/fault/redirect-target");
}

TEST_F(WebAccessTest, HeaderBlockLargerThan5000BytesIsWhole) {
  std::string newCookies, redirect, rawHeaders;
  FetchOptions options;
  options.newCookies = &newCookies;
  options.redirectOrHeaders = &redirect;
  options.rawHeaders = &rawHeaders;
  EXPECT_EQ(WebAccess().FetchText(Url("/fault/huge-headers", "huge-headers"), options), "huge headers\n");
  EXPECT_GT(rawHeaders.size(), 5000u);
  EXPECT_THAT(rawHeaders, StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(rawHeaders, HasSubstr("\r\nContent-Length: 13\r\n"));
  EXPECT_EQ(redirect, kSite + "/fault/redirect-target");
  std::string expected;
  for (int i = 0; i < 60; ++i) {
    char name[8];
    snprintf(name, sizeof(name), "big%02d=", i);
    expected += (i ? "; " : "") + std::string(name) + std::string(72, 'v');
  }
  EXPECT_EQ(newCookies, expected);
}

TEST_F(WebAccessTest, CharsetOfTextPages) {
  struct Case {
    const char* kind;
    std::string text;
  } cases[] = {
      {"gbk", kSampleGbk},           // already GBK: unchanged
      {"meta", kSampleGbk},          // "utf-8" early in the body
      {"header-only", kSampleGbk},   // "UTF-8" only in the headers: their search ignores case
      {"upper-only", kSampleUtf8},   // "UTF-8" only in the body: its search does not
      {"late", kSampleUtf8},         // "utf-8" only beyond byte 500 of the body
      {"late-header", kSampleGbk},
  };
  for (const auto& c : cases) {
    const std::string url = Url(std::string("/charset/") + c.kind, c.kind);
    EXPECT_THAT(WebAccess().FetchText(url), HasSubstr("<p>" + c.text + "</p>")) << c.kind;
  }
  EXPECT_THAT(WebAccess().FetchBytes(Url("/charset/meta", "bytes-meta")), HasSubstr("<p>" + kSampleUtf8 + "</p>"));
}

TEST_F(WebAccessTest, ProxyCarriesTheRequest) {
  // The site answers absolute-form requests as a proxy would; WinINet writes the port into the target.
  const std::string url = "http://lumora.invalid" + PathOf(Url("/echo", "proxy"));
  FetchOptions options;
  options.proxy = std::string(LUMORA_SITE_HOST);
  EXPECT_THAT(WebAccess().FetchText(url, options), HasSubstr(PathOf(Url("/echo", "proxy"))));
  const LoggedRequest logged = LoggedOnce("http://lumora.invalid:80" + PathOf(Url("/echo", "proxy")));
  EXPECT_EQ(logged.method, "GET");
  EXPECT_THAT(logged.headers, Contains("Host: lumora.invalid"));

  // Given but empty, the proxy form is still used with a list naming no server; WinINet then goes direct.
  options.proxy = std::string();
  const std::string direct = Url("/echo", "proxy-empty");
  EXPECT_THAT(WebAccess().FetchText(direct, options), HasSubstr(PathOf(direct)));
  EXPECT_EQ(LoggedOnce(PathOf(direct)).method, "GET");
}

TEST_F(WebAccessTest, FaultsEndInEmptyOrPartialBodies) {
  EXPECT_EQ(WebAccess().FetchText(Url("/fault/slow?ms=1500", "slow")), "slow reply\n");
  const std::string partial = WebAccess().FetchBytes(Url("/fault/drop?after=3000", "drop"));
  std::string whole;
  for (int i = 0; i < 640; ++i) whole += "0123456789abcdef";
  EXPECT_LE(partial.size(), 3000u);  // the site cut the connection after 3000 of 10240 bytes
  EXPECT_EQ(whole.substr(0, partial.size()), partial);
  // No status is examined: error pages come back like any other body.
  EXPECT_THAT(WebAccess().FetchText(Url("/fault/404", "not-found")), HasSubstr("404"));
  EXPECT_THAT(WebAccess().FetchText(Url("/fault/500", "server-error")), HasSubstr("500"));
  EXPECT_EQ(WebAccess().FetchBytes(Url("/fault/huge-body?mb=2", "huge-body")).size(), 2u * 1024 * 1024);
}

TEST_F(WebAccessTest, UnreachableOrInvalidTargetsGiveEmpty) {
  std::string headers = "X-Keep: 1", redirect = "untouched";
  FetchOptions options;
  options.headers = &headers;
  options.redirectOrHeaders = &redirect;
  // No host: the connection handle cannot be made, so nothing of the caller's is touched.
  EXPECT_EQ(WebAccess().FetchText("http:///nohost", options), "");
  EXPECT_EQ(WebAccess().FetchText("http://127.0.0.1:70000/", options), "");
  EXPECT_EQ(headers, "X-Keep: 1");
  EXPECT_EQ(redirect, "untouched");
  // A host that does not resolve: the handles exist, the send fails, and there are no headers to report.
  std::string rawHeaders = "stale";
  redirect.clear();
  FetchOptions dead;
  dead.rawHeaders = &rawHeaders;
  dead.redirectOrHeaders = &redirect;
  EXPECT_EQ(WebAccess().FetchText("http://lumora.invalid/", dead), "");
  EXPECT_THAT(rawHeaders, Not(HasSubstr("HTTP/")));
  EXPECT_LT(rawHeaders.size(), 5000u);
  EXPECT_EQ(redirect, rawHeaders);
  // The site speaks no TLS: a secure request to it gets no page.
  EXPECT_EQ(WebAccess().FetchText("HTTPS" + Url("/echo", "https").substr(4)), "");
}

TEST_F(WebAccessTest, ServerThatNeverAnswersIsGivenUp) {
  // The site holds this reply for a minute; the call gives up after its receive time-out with no body.
  const std::string url = Url("/fault/slow?ms=60000", "stalled");
  EXPECT_EQ(WebAccess().FetchText(url), "");
  EXPECT_EQ(LoggedOnce(PathOf(url)).method, "GET");
}

// A run's requests share one session; what goes out is what a request alone sends, byte for byte.
TEST_F(WebAccessTest, SessionRequestsAreTheSameBytes) {
  const std::string url = Url("/echo/raw", "same-bytes");
  const std::string alone = WebAccess().FetchBytes(url);
  WebSession session;
  const std::string shared = WebAccess(session).FetchBytes(url);
  const std::string again = WebAccess(session).FetchBytes(url);
  ASSERT_THAT(alone, StartsWith("GET " + PathOf(url) + " HTTP/1.1\r\n"));
  EXPECT_EQ(shared, alone);
  EXPECT_EQ(again, alone);
}

// Eight requests of one run reach the site before the first is answered: WinINet's per-server limit does not
// queue them behind each other.
TEST_F(WebAccessTest, RequestsOfOneRunAreInFlightTogether) {
  WebPageFetcher fetcher;
  ExpectInFlightTogether(fetcher, "overlap");
}

// A cancelled run's requests all wait on a server that never answers. Abandon gives each of them the empty
// result at once, without closing a handle another thread is making a call on; later requests of the session
// fail without reaching the site, and the next run's requests are not held up by the calls left waiting.
TEST_F(WebAccessTest, AbandonEndsRequestsInFlightAndLaterOnes) {
  ASSERT_EQ(wininet_call_log::Install(), 8) << "the WinINet imports the requests use";
  wininet_call_log::Start();
  constexpr int kRequests = 8;
  WebPageFetcher fetcher;
  std::atomic<int> done{0};
  std::vector<std::string> bodies(kRequests, "untouched"), paths;
  std::vector<std::thread> threads;
  for (int i = 0; i < kRequests; ++i) {
    const std::string url = Url("/fault/silent", "abandoned" + std::to_string(i));
    paths.push_back(PathOf(url));
    threads.emplace_back([&fetcher, &done, &bodies, i, url] {
      bodies[static_cast<size_t>(i)] = fetcher.FetchText(url);
      ++done;
    });
  }
  for (int wait = 0; wait < 500 && ReceivedOf(paths) < kRequests; ++wait) Sleep(10);
  // No way out before the threads are joined: a std::thread destroyed while joinable ends the program.
  EXPECT_EQ(ReceivedOf(paths), kRequests);
  fetcher.Abandon();
  // Far less than the 30 s receive time-out: the requests were ended, not waited out.
  for (int wait = 0; wait < 500 && done < kRequests; ++wait) Sleep(10);
  EXPECT_EQ(done, kRequests);
  for (std::thread& thread : threads) thread.join();
  EXPECT_THAT(bodies, Each(std::string()));
  EXPECT_THAT(wininet_call_log::Breaches(), IsEmpty());
  const std::string later = Url("/echo", "after-abandon");
  EXPECT_EQ(fetcher.FetchText(later), "");
  EXPECT_THAT(Logged(PathOf(later)), IsEmpty());

  WebPageFetcher next;
  ExpectInFlightTogether(next, "after-abandon-overlap");
}

// An abandoned session's calls under way end when the server answers; each talking thread then closes its own
// request handle, and the session's handles go once the session and its last talker are done with them.
TEST_F(WebAccessTest, AbandonedSessionClosesEveryHandleWhenItsCallsEnd) {
  ASSERT_EQ(wininet_call_log::Install(), 8);
  wininet_call_log::Start();
  constexpr int kRequests = 4;
  std::vector<std::string> paths;
  {
    WebPageFetcher fetcher;
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
      const std::string url = Url("/fault/slow?ms=1500", "answered-late" + std::to_string(i));
      paths.push_back(PathOf(url));
      threads.emplace_back([&fetcher, url] { fetcher.FetchText(url); });
    }
    for (int wait = 0; wait < 500 && ReceivedOf(paths) < kRequests; ++wait) Sleep(10);
    EXPECT_EQ(ReceivedOf(paths), kRequests);
    EXPECT_GT(wininet_call_log::OpenHandles(), kRequests) << "the requests' handles and the session's";
    fetcher.Abandon();
    for (std::thread& thread : threads) thread.join();
  }
  for (int wait = 0; wait < 1000 && wininet_call_log::OpenHandles() > 0; ++wait) Sleep(10);
  EXPECT_EQ(wininet_call_log::OpenHandles(), 0);
  EXPECT_THAT(wininet_call_log::Breaches(), IsEmpty());
}

// What a talk throws ends that request as failed, at the talking thread's edge: the program goes on, the next
// request of the session is answered, and every handle is still closed.
TEST_F(WebAccessTest, ThrowWhileTalkingFailsOnlyThatRequest) {
  ASSERT_EQ(wininet_call_log::Install(), 8);
  wininet_call_log::Start();
  {
    WebPageFetcher fetcher;
    wininet_call_log::ThrowFromNextRead();
    EXPECT_EQ(fetcher.FetchText(Url("/echo", "thrown")), "");
    EXPECT_THAT(fetcher.FetchText(Url("/echo", "after-throw")), HasSubstr("after-throw"));
  }
  for (int wait = 0; wait < 1000 && wininet_call_log::OpenHandles() > 0; ++wait) Sleep(10);
  EXPECT_EQ(wininet_call_log::OpenHandles(), 0);
  EXPECT_THAT(wininet_call_log::Breaches(), IsEmpty());
}

TEST_F(WebAccessTest, BodiesBeyondTheLimitAreFailedFetches) {
  EXPECT_EQ(WebAccess().FetchBytes(Url("/fault/huge-body?mb=20", "over-limit")), "");
  WebSession session;
  EXPECT_EQ(WebAccess(session).FetchBytes(Url("/fault/huge-body?mb=20", "over-limit-session")), "");
  EXPECT_EQ(WebAccess(session).FetchBytes(Url("/fault/huge-body?mb=15", "under-limit")).size(),
            15u * 1024 * 1024);
}

}  // namespace
