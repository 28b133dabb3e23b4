// The GBK text toolkit, TextBetween and the UTF-8 -> GBK conversion.
#include <gtest/gtest.h>

#include "web/charset.h"
#include "web/gbk_text.h"
#include "web/text_between.h"

namespace {

// GBK: 中 = D6 D0, 文 = CE C4; 丁 = B6 A1 (its trail byte A1 is a full-width-space half);
// 乙 = D2 D2; 丂 = 81 40 ("@" as trail byte); 丄 = 81 41 ("A" as trail byte), 乀 = 81 61 ("a" as trail byte).
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
const std::string kUpperTrail = "\x81\x41";
const std::string kLowerTrail = "\x81\x61";

TEST(FindInText, Cases) {
  struct Case {
    std::string text, what;
    int start;
    bool ignoreCase;
    int expected;
  } cases[] = {
      {"abcabc", "bc", 1, false, 2},
      {"abcabc", "bc", 3, false, 5},
      {"abcabc", "bc", 0, false, 2},   // below 1 means the start
      {"abcabc", "bc", -5, false, 2},
      {"abcabc", "bc", 7, false, -1},  // past the end finds nothing
      {"abc", "x", 1, false, -1},
      {"ABC", "b", 1, false, -1},
      {"ABC", "b", 1, true, 2},
      {kZhong + "P", "\xD0P", 1, false, -1},  // never starts on a trail byte
      {"a" + kZhong + "b", "b", 1, false, 4},
      {kUpperTrail, kLowerTrail, 1, true, -1},  // the trail byte of a Chinese character never folds
      {kZhong + kWen, kWen, 2, false, 3},      // a start on a trail byte still finds the next character
      {"abc", "", 2, false, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindInText(c.text, c.what, c.start, c.ignoreCase), c.expected) << c.text << " / " << c.what;
  }
}

TEST(FindLastInText, FindsLastAtCharacterBoundary) {
  EXPECT_EQ(FindLastInText("h:1:2", ":"), 4);
  EXPECT_EQ(FindLastInText("abc", ":"), -1);
  EXPECT_EQ(FindLastInText("\xB6:" + kZhong, ":"), -1);  // ":" (0x3A) as a trail byte is not a colon
}

TEST(MidText, EdgesAreEmptyOrCut) {
  EXPECT_EQ(MidText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(MidText("abcdef", 5, 10), "ef");
  EXPECT_EQ(MidText("abcdef", 0, 2), "");
  EXPECT_EQ(MidText("abcdef", 7, 2), "");
  EXPECT_EQ(MidText("abcdef", 2, 0), "");
  EXPECT_EQ(MidText("abcdef", 2, -1), "");
}

TEST(TrimAndRemoveSpaces, OnlyAsciiAndFullWidthSpaces) {
  const std::string fw = kFullWidthSpace;
  EXPECT_EQ(TrimText("  a b  "), "a b");
  EXPECT_EQ(TrimText(fw + " a" + fw + "b " + fw), "a" + fw + "b");
  EXPECT_EQ(TrimText("\ta\r\n"), "\ta\r\n");
  EXPECT_EQ(TrimText("   "), "");
  // 丁 (B6 A1) followed by A1 xx: the A1 A1 inside is not a full-width space at a character boundary.
  EXPECT_EQ(RemoveSpaces("\xB6\xA1\xA1\xA1"), "\xB6\xA1");
  EXPECT_EQ(RemoveSpaces(" a " + fw + "b\t"), "ab\t");
}

// Code page 936: only 0x81-0xFE lead a double-byte character; 0x80 (the euro sign) and 0xFF stand alone.
TEST(GbkCharLength, LeadBytesAreExactly81ToFE) {
  for (int b = 0; b < 256; ++b) {
    const std::string text = {static_cast<char>(b), '"'};
    EXPECT_EQ(GbkCharLength(text, 0), b >= 0x81 && b <= 0xFE ? 2 : 1) << b;
  }
  // A title ending in the euro sign keeps the quote after it, and with it the next field.
  const std::string reply = "\"title\":\"Live \x80\",\"size\":12,";
  EXPECT_EQ(TextBetween(reply, "\"title\":\"", "\""), "Live \x80");
  EXPECT_EQ(TextBetween(reply, "\"size\":", ","), "12");
}

TEST(SplitText, KeepsInnerEmptyPiecesButNoTrailingOne) {
  using V = std::vector<std::string>;
  // A separator ending in a lead byte ends inside a character: the search goes on at the next boundary.
  EXPECT_EQ(SplitText(kZhong + "a" + kZhong + "b", "\xD6"), (V{"", "\xD0" "a", "\xD0" "b"}));
  EXPECT_EQ(ReplaceAllText(kZhong + "a" + kZhong + "b", "\xD6", "-"), "-\xD0" "a-\xD0" "b");
  EXPECT_EQ(SplitText("a;b", ";"), (V{"a", "b"}));
  EXPECT_EQ(SplitText("a;;b", ";"), (V{"a", "", "b"}));
  EXPECT_EQ(SplitText("a;b;", ";"), (V{"a", "b"}));
  EXPECT_EQ(SplitText(";a", ";"), (V{"", "a"}));
  EXPECT_EQ(SplitText("", ";"), V{});
  EXPECT_EQ(SplitText("a; b; c", "; "), (V{"a", "b", "c"}));
}

TEST(ReadInteger, AtoiLikeWithFullWidthForms) {
  struct Case {
    std::string text;
    int64_t expected;
  } cases[] = {
      {"8854111", 8854111},
      {" 8854111", 8854111},
      {"  -42abc", -42},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"\xA1\xA1\xA3\xAD\xA3\xB1\xA3\xB2", -12},  // full-width space, minus, 1, 2
      {"12 34", 12},
      {"2147483648", 2147483648LL},
      {"99999999999999999999999", INT64_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.expected) << c.text;
}

TEST(AsciiCase, LeavesDoubleByteCharactersAlone) {
  EXPECT_EQ(AsciiLower("HTTP://A" + kUpperTrail), "http://a" + kUpperTrail);
  EXPECT_EQ(AsciiUpper("abc" + kLowerTrail), "ABC" + kLowerTrail);
  EXPECT_TRUE(EqualsIgnoreAsciiCase("Content-Type", "content-type"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase(kUpperTrail, kLowerTrail));
}

TEST(TextBetween, Cases) {
  const std::string quote = kQuotePlaceholder;
  struct Case {
    std::string text, left, right;
    bool caseSensitive;
    std::string expected;
  } cases[] = {
      {"a[b]c", "[", "]", false, "b"},
      {"a[]c", "[", "]", false, ""},
      {"abc", "[", "]", false, ""},
      {"a[bc", "[", "]", false, ""},
      {"X-TITLE:abc;", "title:", ";", false, "abc"},
      {"X-TITLE:abc;", "title:", ";", true, ""},
      {"k=\"v\"", "k=" + quote, quote, false, "v"},
      {"[a][b]", "[", "]", false, "a"},
      {"t:" + kZhong + kWen + ";", "t:", ";", false, kZhong + kWen},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, 0, c.caseSensitive), c.expected) << c.text;
  }
}

TEST(TextBetween, StartSkipsEarlierMarkers) { EXPECT_EQ(TextBetween("[a][b]", "[", "]", 2), "b"); }

TEST(ConvertCharset, Utf8ToProgramText) {
  EXPECT_EQ(ConvertCharset("\xE4\xB8\xAD"), kZhong);
  EXPECT_EQ(ConvertCharset("plain ascii"), "plain ascii");
  EXPECT_EQ(ConvertCharset(""), "");
  EXPECT_EQ(ConvertCharset(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ConvertCharset("\xF0\x9F\x98\x80!"), "\x94\x39\xFC\x36!");  // an emoji: its four-byte form
  EXPECT_EQ(ConvertCharset("\xFF" "a"), "?a");            // an invalid byte becomes "?"
}

TEST(ConvertCharset, NamesDefaultAndAreWrittenBack) {
  std::string from, to;
  EXPECT_EQ(ConvertCharset("\xE4\xB8\xAD", from, to), kZhong);
  EXPECT_EQ(from, "UTF-8");
  EXPECT_EQ(to, "GB18030");
  std::string gbk = "GBK", utf8 = "utf-8";
  EXPECT_EQ(ConvertCharset(kZhong + kWen, gbk, utf8), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(ConvertCharset("a\xE4\xB8\xAD", from, to, 1), kZhong);  // offset skips result bytes
  std::string unknown = "no-such-charset";
  EXPECT_EQ(ConvertCharset("abc", unknown, to), "");
}

}  // namespace
