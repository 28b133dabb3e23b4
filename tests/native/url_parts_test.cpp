// Address split and header-line values.
#include <gtest/gtest.h>

#include <climits>

#include "web/url_parts.h"

namespace {

TEST(ValueAfterColon, Cases) {
  struct Case {
    std::string line, expected;
  } cases[] = {
      {"Location:http://a/b", "http://a/b"},
      {"Location: http://x/y  ", "http://x/y"},          // only the first colon splits
      {"Set-Cookie: a=1\t", "a=1\t"},                     // tabs are not trimmed
      {"X:\xA1\xA1v\xA1\xA1", "v"},                        // full-width spaces are
      {"no colon here", ""},
      {"", ""},
      {"name:", ""},
      {"\xB6:\xD6\xD0:v", "v"},                            // 0x3A as a trail byte is no colon
  };
  for (const auto& c : cases) EXPECT_EQ(ValueAfterColon(c.line), c.expected) << c.line;
}

TEST(UrlHost, Cases) {
  struct Case {
    std::string url;
    bool lastTwoLabels, keepPort;
    std::string expected;
  } cases[] = {
      {"HTTP://Aa.Bb.Cc:8080/X", false, false, "aa.bb.cc"},
      {"HTTP://Aa.Bb.Cc:8080/X", false, true, "aa.bb.cc:8080"},
      {"HTTP://Aa.Bb.Cc:8080/X", true, false, "bb.cc"},
      {"HTTP://Aa.Bb.Cc:8080/X", true, true, "bb.cc:8080"},
      {"host/path", false, false, "host"},                // scheme and trailing "/" added
      {"host", false, false, "host"},
      {"https://Secure.Example", false, false, "secure.example"},
      {"http://localhost", true, false, "localhost"},     // a single label stays
      {"ftp://x/y", false, false, "ftp"},                 // no http prefix: one is put in front of the whole text
      {"see http://inner.host/p", false, false, "inner.host"},  // the prefix is found anywhere
      {"", false, false, ""},
      {"http://h:1:2/", false, true, "h:1:2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UrlHost(c.url, c.lastTwoLabels, c.keepPort), c.expected)
        << c.url << " lastTwo=" << c.lastTwoLabels << " keepPort=" << c.keepPort;
  }
}

TEST(UrlPort, Cases) {
  struct Case {
    std::string url;
    int expected;
  } cases[] = {
      {"https://h/x", 443},
      {"http://h/x", 80},
      {"http://h:8080/x", 8080},
      {"HTTPS://h:81/", 81},
      {"HtTpS://h/", 443},
      {"h/x", 80},
      {"http://h:/x", 0},            // no digits
      {"http://h:12ab/x", 12},       // leading digits only
      {"http://h:1:2/", 2},          // the last colon counts
      {"http://h:99999999999999999999/", INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlPort(c.url), c.expected) << c.url;
}

TEST(UrlPath, Cases) {
  struct Case {
    std::string url, expected;
  } cases[] = {
      {"http://aa.bb:8080/a/b?c=1", "/a/b?c=1"},
      {"http://aa.bb", "/"},
      {"http://Host.Example/A/B?Q=X#f", "/A/B?Q=X#f"},   // case of the path kept
      {"HTTP://HOST.EXAMPLE/x", "/x"},                    // host found ignoring case
      {"http://h/x", "//h/x"},                            // "h" first occurs inside the scheme
      {"http://t/x", "//t/x"},
      {"http://p/x", "//p/x"},
      {"host/a?b=1", "/a?b=1"},
      {"https://web.example/cgi?u=http://other/", "/cgi?u=http://other/"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlPath(c.url), c.expected) << c.url;
}

}  // namespace
