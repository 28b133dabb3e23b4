// The program's GB18030 codec against the system's iconv, which implements the standard: GBK characters keep
// their two bytes, every other character gets iconv's four bytes, and nothing cuts or searches inside them.
#include "web/gb18030.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "web/charset.h"
#include "web/gbk_pairs.h"
#include "web/gbk_text.h"

namespace {

const std::string kSo = "\x83\x32\x81\x31";    // U+C18C, Korean
const std::string kGrin = "\x94\x39\xFC\x36";  // U+1F600, beyond the Basic Multilingual Plane
const std::string kOUmlaut = "\x81\x30\x8B\x32";  // U+00F6, Latin
const std::string kZhong = "\xD6\xD0";         // U+4E2D, GBK

// iconv's bytes for one code point in `charset`; empty when it has none.
std::string IconvBytes(char32_t c, const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), static_cast<char>((c >> 16) & 0xFF),
                static_cast<char>(c >> 24)};
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 4, outLeft = sizeof out;
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, sizeof out - outLeft) : std::string();
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

TEST(Gb18030, EveryGbkCharacterKeepsItsTwoBytes) {
  int pairs = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const std::u32string decoded = CodePointsFromGb18030(pair);
      ASSERT_EQ(decoded.size(), 1u) << std::hex << lead << " " << trail;
      if (decoded[0] == U'\uFFFD') continue;
      ++pairs;
      EXPECT_EQ(Gb18030FromCodePoints(decoded), pair) << std::hex << lead << " " << trail;
    }
  }
  EXPECT_GT(pairs, 21000);  // GBK's characters, so the loop above really walked the table
}

// Every character GBK lacks: the four bytes iconv's GB18030 gives it, and back.
TEST(Gb18030, FourByteCharactersAreIconvs) {
  std::vector<char32_t> points;
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) points.push_back(c);
  for (char32_t c = 0x10000; c <= 0x10FFFF; c += 251) points.push_back(c);
  points.push_back(0x10FFFF);
  int fours = 0;
  for (char32_t c : points) {
    if (IsSurrogate(c) || GbkPairOf(c) || c == 0xFFFD) continue;
    const std::string expected = IconvBytes(c, "GB18030");
    if (expected.size() != 4) continue;  // a few code points GB18030-2005 moved into its two-byte part
    const std::string ours = Gb18030FromCodePoints(std::u32string(1, c));
    ASSERT_EQ(ours, expected) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(CodePointsFromGb18030(expected), std::u32string(1, c)) << std::hex << static_cast<unsigned>(c);
    ++fours;
  }
  EXPECT_GT(fours, 39000);
}

TEST(Gb18030, TextsConvert) {
  struct Case {
    const char* what;
    std::u32string points;
    std::string bytes;
  } cases[] = {
      {"Korean", U"\uC18C\uB140\uC2DC\uB300", IconvBytes(0xC18C, "GB18030") + IconvBytes(0xB140, "GB18030") +
                                                   IconvBytes(0xC2DC, "GB18030") + IconvBytes(0xB300, "GB18030")},
      {"accented Latin", U"Mot\u00F6rhead", "Mot" + kOUmlaut + "rhead"},
      {"emoji among GBK", U"\U0001F600\u4E2D!", kGrin + kZhong + "!"},
      {"the euro sign, code page 936's one single byte", U"\u20AC5", "\x80" "5"},
      {"what could not be decoded", U"a\uFFFDb", "a?b"},
      {"a lone surrogate", std::u32string(U"a") + char32_t{0xD800} + U"b", "a?b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Gb18030FromCodePoints(c.points), c.bytes) << c.what;
    if (c.bytes.find('?') == std::string::npos) {
      EXPECT_EQ(CodePointsFromGb18030(c.bytes), c.points) << c.what;
    }
  }
  // UTF-8 pages become the program's text without loss, and back.
  std::string utf8 = "\xEC\x86\x8C\xF0\x9F\x98\x80 \xE4\xB8\xAD", from = "GB18030", to = "UTF-8";
  EXPECT_EQ(ConvertCharset(utf8), kSo + kGrin + " " + kZhong);
  EXPECT_EQ(ConvertCharset(kSo + kGrin + " " + kZhong, from, to), utf8);
}

TEST(Gb18030, BadBytesAreOneCharacterEach) {
  struct Case {
    std::string bytes;
    std::u32string points;
  } cases[] = {
      {"\x81", U"\uFFFD"},                       // a lead byte at the end
      {"\x81\r\n", U"\uFFFD\r\n"},               // a stray lead byte never takes the line end
      {"\x81\x30\x81", U"\uFFFD0\uFFFD"},        // a four-byte sequence cut short
      {"\xFE\x39\xFE\x39", U"\uFFFD"},           // four-byte shape, nothing assigned
      {"\xE4\x30\x81\x30", U"\uFFFD"},           // past U+10FFFF
      {"\x80\xFF", U"\u20AC\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePointsFromGb18030(c.bytes), c.points) << c.bytes;
}

// A four-byte sequence is one character; searches for ASCII or GBK text never match inside one.
TEST(Gb18030, SearchesKeepFourByteCharactersWhole) {
  const std::string text = "a" + kSo + kZhong + kGrin;  // boundaries 0 1 5 7 11
  const size_t lengths[][2] = {{0, 1}, {1, 4}, {5, 2}, {7, 4}};
  for (const auto& length : lengths) EXPECT_EQ(Gb18030CharLength(text, length[0]), length[1]) << length[0];
  EXPECT_EQ(FindInText(kSo, "2"), -1);
  EXPECT_EQ(FindInText(kSo + "2", "2"), 5);
  EXPECT_EQ(FindInText(kGrin + kSo, "6"), -1);
  EXPECT_EQ(FindInText(kGrin + kZhong, kZhong), 5);
  EXPECT_EQ(FindLastInText(kOUmlaut + kOUmlaut, "0"), -1);
}

TEST(Gb18030, GbkOnlyTextMarksWhatGbkLacks) {
  EXPECT_EQ(GbkOnlyText("a" + kSo + kZhong + kGrin + "b", "_"), "a_" + kZhong + "_b");
  EXPECT_EQ(GbkOnlyText(kZhong + "\x81", "_"), kZhong + "\x81");  // bytes that are no four-byte sequence stay
  // A pair whose trail is a lead byte does not start a four-byte sequence one byte late.
  EXPECT_EQ(GbkOnlyText("\xB0\x81\x30\x81\x30", "_"), "\xB0\x81\x30\x81\x30");
}

}  // namespace
