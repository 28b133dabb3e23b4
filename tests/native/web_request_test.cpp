// What a WebAccess call sends and what it makes of a response, without the network.
#include <gtest/gtest.h>

#include "web/web_request.h"

namespace {

// Checks how one HTTP call is assembled and how its response is read, without sending anything.
// The free functions that choose verb, agent, flags and headers and scan the response come first,
// then WebRequest, which combines them. Its steps have an order: construction reads the address
// and options, PrepareSend completes the headers and body, and Finish takes the raw response
// headers and body and returns the result. FetchOptions holds pointers to the caller's variables,
// so the tests inspect those variables between and after the steps.
const std::string kDefaultBlock =
    "Referer: http://host/a?b=1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
    "Content-Type: application/x-www-form-urlencoded";

// Method 2 is a GET here although it does send a body; verb and body are decided separately.
TEST(RequestVerb, PostOnlyForOne) {
  EXPECT_EQ(RequestVerb(0), "GET");
  EXPECT_EQ(RequestVerb(1), "POST");
  EXPECT_EQ(RequestVerb(2), "GET");
  EXPECT_EQ(RequestVerb(-1), "GET");
}

// A missing header and an empty one differ: without the line the default agent is used, while
// "User-Agent:" with no value yields an empty agent. The value is trimmed and ends at the line
// break or at the end of the block.
TEST(RequestUserAgent, Cases) {
  struct Case {
    std::string headers, expected;
  } cases[] = {
      {"", kDefaultUserAgent},
      {"Accept: text/html", kDefaultUserAgent},
      {"User-Agent: Foo", "Foo"},                                 // the only line: no "\r\n" after it
      {"user-agent:  Bar Baz \r\nAccept: x", "Bar Baz"},          // name in any case
      {"Accept: text/html\r\nUser-Agent: Foo", "Foo"},            // last of several lines
      {"Accept: a\r\nUSER-AGENT: Mid/1.0\r\nX: y", "Mid/1.0"},
      {"User-Agent:\r\nAccept: x", ""},                           // an empty value stays empty
  };
  for (const auto& c : cases) EXPECT_EQ(RequestUserAgent(c.headers), c.expected) << c.headers;
  // The cases above compare against the constant itself and would pass with any text in it; this
  // pins the exact string.
  EXPECT_EQ(std::string(kDefaultUserAgent),
            "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; QZ7RW; .NET CLR 2.0.50727; .NET CLR 3.0.04506.648; "
            ".NET CLR 3.5.21022)");
}

// 0x80000010 is in each expected value. Given cookies add 0x00080000 and noRedirect adds
// 0x00200000. An https prefix in any letter case adds 0x00800000; otherwise 0x00004000 is added,
// also when the scheme is missing. The third case therefore totals 0x80A80010.
TEST(RequestFlags, Cases) {
  struct Case {
    std::string url;
    bool cookiesGiven, noRedirect;
    uint32_t expected;
  } cases[] = {
      {"http://host/a?b=1", false, false, 0x80000010u | 0x00004000u},
      {"HTTPS://host/", false, false, 0x80000010u | 0x00800000u},
      {"hTtPs://host/", true, true, 0x80000010u | 0x00080000u | 0x00200000u | 0x00800000u},
      {"http://host/", true, false, 0x80000010u | 0x00080000u | 0x00004000u},
      {"host/x", false, true, 0x80000010u | 0x00200000u | 0x00004000u},
  };
  for (const auto& c : cases) EXPECT_EQ(RequestFlags(c.url, c.cookiesGiven, c.noRedirect), c.expected) << c.url;
}

// The caller's lines stay first and unchanged; missing defaults follow in the order Referer,
// Accept, Accept-Language, Content-Type, and cookies come last. Names are compared with case, so
// "accept: x" does not stop a second Accept line. The block has no line break at its start or end.
TEST(AddDefaultHeaders, Cases) {
  // Must equal the Referer inside kDefaultBlock, as must url_ in the fixture below.
  const std::string url = "http://host/a?b=1";
  struct Case {
    const char* what;
    std::string headers, cookies, expected;
  } cases[] = {
      {"defaults only", "", "", kDefaultBlock},
      {"caller's Accept kept, Referer after it", "Accept: text/html", "",
       "Accept: text/html\r\nReferer: http://host/a?b=1\r\nAccept-Language: zh-cn\r\n"
       "Content-Type: application/x-www-form-urlencoded"},
      {"all given: nothing added", "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: c", "",
       "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\nContent-Type: c"},
      {"names are matched by case", "accept: x", "", "accept: x\r\nReferer: http://host/a?b=1\r\nAccept: */*"
       "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded"},
      {"cookie line last, even beside the caller's", "Cookie: z=9", "a=1; b=2",
       "Cookie: z=9\r\n" + kDefaultBlock + "\r\nCookie: a=1; b=2"},
  };
  for (const auto& c : cases) {
    std::string headers = c.headers;
    AddDefaultHeaders(headers, url, c.cookies);
    EXPECT_EQ(headers, c.expected) << c.what;
  }
}

// Only the part of a cookie before ";" is kept, so "a=1; path=/" gives "a=1", and items are joined
// with "; ". A cookie line without ";" contributes an empty item, hence the leading separator in
// "; b=2". The location stays nullopt when no line supplies one.
TEST(ScanResponseHeaders, LocationAndCookies) {
  struct Case {
    const char* what;
    std::string raw;
    std::optional<std::string> location;
    std::string newCookies;
  } cases[] = {
      {"two cookies", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n\r\n", std::nullopt,
       "a=1; b=2"},
      {"cookie without ';' gives an empty item", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2;\r\n",
       std::nullopt, "; b=2"},
      {"last Location wins", "HTTP/1.1 302 Found\r\nLocation: /first\r\nLocation: http://h/second\r\n\r\n",
       "http://h/second", ""},
      {"Content-Location counts", "HTTP/1.1 200 OK\r\nContent-Location: /c\r\n", "/c", ""},
      {"lower-case names are not seen", "HTTP/1.1 200 OK\r\nlocation: /x\r\nset-cookie: a=1;\r\n", std::nullopt, ""},
      {"no headers at all", "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const HeaderScan scan = ScanResponseHeaders(c.raw);
    EXPECT_EQ(scan.location, c.location) << c.what;
    EXPECT_EQ(scan.newCookies, c.newCookies) << c.what;
  }
}

// In the body, lower-case "utf-8" must start before byte 500, counting from 1: 498 filler bytes
// put it at 499 and it counts, 499 put it at 500 and it does not. The headers are checked without
// regard to case and can decide alone, as the match at byte 600 shows.
TEST(BodyIsUtf8, Cases) {
  const std::string plainHeaders = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
  struct Case {
    const char* what;
    std::string body, headers;
    bool expected;
  } cases[] = {
      {"body at byte 1", "utf-8 page", plainHeaders, true},
      {"body at byte 499", std::string(498, 'x') + "utf-8", plainHeaders, true},
      {"body at byte 500", std::string(499, 'x') + "utf-8", plainHeaders, false},
      {"body at byte 600, header in upper case", std::string(599, 'x') + "charset=utf-8",
       "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n", true},
      {"body in upper case only", "<meta charset=UTF-8>", plainHeaders, false},
      {"after multi-byte text", "\xE4\xB8\xADutf-8", plainHeaders, true},  // searched as bytes
      {"after a zero byte", std::string("a\0utf-8", 7), plainHeaders, true},
      {"nothing", "<html>", plainHeaders, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BodyIsUtf8(c.body, c.headers), c.expected) << c.what;
}

// A whole call's argument handling: what goes out and what comes back into the caller's variables.
class WebRequestFlow : public ::testing::Test {
 protected:
  const std::string url_ = "http://host/a?b=1";
  // Names no charset and has no Location, so tests that use it see unconverted text and no
  // redirect target. The two cookies feed the merge tests.
  const std::string raw_ =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nSet-Cookie: b=3; path=/\r\nSet-Cookie: c=4; path=/\r\n\r\n";
};

// With no options the out pointers are unset and Finish only returns the body. The default headers
// are still built, even though there is no caller variable to hold them.
TEST_F(WebRequestFlow, EverythingLeftOut) {
  WebRequest request(url_, {});
  EXPECT_EQ(request.Verb(), "GET");
  EXPECT_EQ(request.UserAgent(), kDefaultUserAgent);
  EXPECT_FALSE(request.UsesProxy());
  EXPECT_EQ(request.Host(), "host");
  EXPECT_EQ(request.Port(), 80);
  EXPECT_EQ(request.Path(), "/a?b=1");
  EXPECT_EQ(request.Flags(), 0x80004010u);
  request.PrepareSend();
  EXPECT_EQ(request.HeaderBlock(), kDefaultBlock);
  EXPECT_FALSE(request.SendsBody());
  EXPECT_EQ(request.Finish(raw_, "body", true), "body");
}

// Old contents of newCookies and rawHeaders must be replaced, not appended to.
TEST_F(WebRequestFlow, OutArgumentsFilledFromResponse) {
  std::string newCookies = "stale", redirect, rawHeaders = "stale";
  FetchOptions options;
  options.newCookies = &newCookies;
  options.redirectOrHeaders = &redirect;
  options.rawHeaders = &rawHeaders;
  WebRequest request(url_, options);
  request.PrepareSend();
  request.Finish(raw_, "", true);
  EXPECT_EQ(newCookies, "b=3; c=4");  // not merged: cookies were left out
  EXPECT_EQ(rawHeaders, raw_);
  EXPECT_EQ(redirect, raw_);  // no Location: the header block
}

// With no Location this call leaves the old value in place, so a caller who reuses the variable
// may read an earlier target. In the test above, where rawHeaders is also given and the last
// argument is true, the header block is stored instead.
TEST_F(WebRequestFlow, RedirectTargetIsNotClearedFirst) {
  std::string redirect = "kept";
  FetchOptions options;
  options.redirectOrHeaders = &redirect;
  WebRequest(url_, options).Finish(raw_, "", false);
  EXPECT_EQ(redirect, "kept");
  WebRequest(url_, options).Finish("HTTP/1.1 302 Found\r\nLocation: http://h/next\r\n\r\n", "", false);
  EXPECT_EQ(redirect, "http://h/next");
}

// New cookies come first, followed by old ones whose names were not renewed: "a=1; b=2" merged
// with b=3 and c=4 drops b=2 and ends in a=1.
TEST_F(WebRequestFlow, CookiesGivenAreSentAndMerged) {
  std::string cookies = "a=1; b=2", newCookies;
  FetchOptions options;
  options.cookies = &cookies;
  options.newCookies = &newCookies;
  WebRequest request(url_, options);
  EXPECT_EQ(request.Flags() & kFlagNoCookies, kFlagNoCookies);
  request.PrepareSend();
  EXPECT_EQ(request.HeaderBlock(), kDefaultBlock + "\r\nCookie: a=1; b=2");
  request.Finish(raw_, "", true);
  EXPECT_EQ(cookies, "b=3; c=4; a=1");
  EXPECT_EQ(newCookies, "b=3;c=4");  // merging removes the spaces
}

// Passing the pointer is what sets the flag and asks for the merge, whatever the string holds. An
// empty string only leaves out the Cookie line, and is then filled from the response.
TEST_F(WebRequestFlow, CookiesGivenButEmpty) {
  std::string cookies;
  FetchOptions options;
  options.cookies = &cookies;
  WebRequest request(url_, options);
  EXPECT_EQ(request.Flags() & kFlagNoCookies, kFlagNoCookies);
  request.PrepareSend();
  EXPECT_EQ(request.HeaderBlock(), kDefaultBlock);  // no Cookie line
  request.Finish(raw_, "", true);
  EXPECT_EQ(cookies, "b=3; c=4");
}

// Non-empty bytes win; otherwise the text is copied into the bytes variable, which then holds what
// is sent. The explicit length of 3 keeps the zero byte as part of the body.
TEST_F(WebRequestFlow, BodyFromTextOrBytes) {
  struct Case {
    const char* what;
    int method;
    std::string postText, postBytes;
    std::string verb;
    bool sendsBody;
    std::string body;
  } cases[] = {
      {"POST from text", 1, "a=1", "", "POST", true, "a=1"},
      {"bytes win over text", 1, "a=1", std::string("\x01\0\x02", 3), "POST", true, std::string("\x01\0\x02", 3)},
      {"method 2: GET with a body", 2, "q=2", "", "GET", true, "q=2"},
      {"method 0: no body, bytes untouched", 0, "a=1", "", "GET", false, ""},
  };
  for (const auto& c : cases) {
    // PrepareSend writes into this variable, so each case works on its own copy.
    std::string postBytes = c.postBytes;
    FetchOptions options;
    options.method = c.method;
    options.postText = c.postText;
    options.postBytes = &postBytes;
    WebRequest request(url_, options);
    EXPECT_EQ(request.Verb(), c.verb) << c.what;
    request.PrepareSend();
    EXPECT_EQ(request.SendsBody(), c.sendsBody) << c.what;
    EXPECT_EQ(request.Body(), c.body) << c.what;
    EXPECT_EQ(postBytes, c.body) << c.what;  // the caller's variable holds the body sent
  }
}

// Construction only reads the options; the caller's headers and bytes change in PrepareSend.
// Moving that work into the constructor would break the checks made before the call.
TEST_F(WebRequestFlow, NothingTouchedBeforeTheRequestExists) {
  std::string headers = "User-Agent: Foo", postBytes;
  FetchOptions options;
  options.method = 1;
  options.postText = "a=1";
  options.headers = &headers;
  options.postBytes = &postBytes;
  WebRequest request(url_, options);
  EXPECT_EQ(request.UserAgent(), "Foo");
  EXPECT_EQ(headers, "User-Agent: Foo");
  EXPECT_EQ(postBytes, "");
  request.PrepareSend();
  EXPECT_EQ(headers, "User-Agent: Foo\r\n" + kDefaultBlock);  // the caller's line is sent as well
}

// The proxy counts as used once it has been assigned, so an empty text still gives the list
// "http=". Only leaving the option unset means no proxy.
TEST_F(WebRequestFlow, ProxyGivenEvenEmpty) {
  FetchOptions options;
  options.proxy = "127.0.0.1:8888";
  EXPECT_TRUE(WebRequest(url_, options).UsesProxy());
  EXPECT_EQ(WebRequest(url_, options).ProxyList(), "http=127.0.0.1:8888");
  options.proxy = "";
  EXPECT_TRUE(WebRequest(url_, options).UsesProxy());
  EXPECT_EQ(WebRequest(url_, options).ProxyList(), "http=");
}

// The last argument of Finish selects text or bytes. As text, a UTF-8 page is converted to GBK and
// ends at the first zero byte, so E4 B8 AD 00 and the rest become D6 D0. As bytes, the body comes
// back whole, even when the headers name UTF-8.
TEST_F(WebRequestFlow, TextIsConvertedAndCutBytesAreNot) {
  const std::string utf8Headers = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n";
  const std::string utf8Body = std::string("\xE4\xB8\xAD\0tail", 7);  // 中, a zero byte, more
  EXPECT_EQ(WebRequest(url_, {}).Finish(utf8Headers, utf8Body, true), "\xD6\xD0");
  EXPECT_EQ(WebRequest(url_, {}).Finish(utf8Headers, utf8Body, false), utf8Body);
  // A GBK page stays as it is.
  EXPECT_EQ(WebRequest(url_, {}).Finish(raw_, "\xD6\xD0\xCE\xC4", true), "\xD6\xD0\xCE\xC4");
}

}  // namespace
