// Conversion through the Windows API must agree with the native converter and must not depend on the system's
// own code page; characters GBK lacks take the program's own four-byte path, as code page 54936 may be missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "app/wide_buffer.h"
#include "web/charset.h"
#include "web/wide_text_win.h"

namespace {

TEST(WindowsCharset, Utf8ToProgramTextThroughWindows) {
  EXPECT_EQ(ConvertCharset("\xE4\xB8\xAD"), "\xD6\xD0");
  EXPECT_EQ(ConvertCharset("plain ascii"), "plain ascii");
  EXPECT_EQ(ConvertCharset(""), "");
  EXPECT_EQ(ConvertCharset(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ConvertCharset("\xF0\x9F\x98\x80!"), "\x94\x39\xFC\x36!");
  EXPECT_EQ(ConvertCharset("\xFF" "a"), "?a");
  std::string gbk = "GBK", utf8 = "utf-8";
  EXPECT_EQ(ConvertCharset("\xD6\xD0\xCE\xC4", gbk, utf8), "\xE4\xB8\xAD\xE6\x96\x87");
}

TEST(WindowsCharset, WideRoundTripIgnoresSystemCodePage) {
  const std::string gbk = "\xBB\xF1\xC8\xA1MV";  // 获取MV
  const std::wstring wide = WideFromText(gbk);
  EXPECT_EQ(wide, L"\u83b7\u53d6MV");
  EXPECT_EQ(TextFromWide(wide), gbk);
  EXPECT_EQ(WideFromText(""), L"");
}

TEST(WindowsCharset, WideTextKeepsEveryScript) {
  const struct {
    std::string text;
    std::wstring wide;
  } cases[] = {
      {"\x83\x32\x81\x31", L"\uC18C"},                          // Korean
      {"Mot\x81\x30\x8B\x32rhead", L"Mot\u00F6rhead"},           // accented Latin: no look-alike "o"
      {"\x94\x39\xFC\x36\xD6\xD0!", L"\xD83D\xDE00\u4E2D!"},    // an emoji beyond U+FFFF, then GBK
      {"\xBB\xF1\xC8\xA1MV", L"\u83b7\u53d6MV"},                 // GBK alone takes the system's path
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideFromText(c.text), c.wide);
    EXPECT_EQ(TextFromWide(c.wide), c.text);
  }
  EXPECT_EQ(TextFromWide(std::wstring(L"a\xD800" L"b")), "a?b");  // a lone surrogate has no character
  EXPECT_EQ(GbkBestFitFromWide(L"\u4E2D"), "\xD6\xD0");
}

// A cell, tip or file name cut to its buffer keeps a character beyond U+FFFF whole or leaves it out.
TEST(WindowsCharset, BuffersNeverTakeHalfASurrogatePair) {
  const std::wstring text = L"ab\xD83D\xDE00" L"c";
  const struct {
    size_t capacity;
    std::wstring copied;
  } cases[] = {{1, L""}, {3, L"ab"}, {4, L"ab"}, {5, L"ab\xD83D\xDE00"}, {6, text}, {99, text}};
  for (const auto& c : cases) {
    wchar_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    CopyToWideBuffer(text, buffer, c.capacity);
    EXPECT_EQ(std::wstring(buffer), c.copied) << c.capacity;
  }
}

TEST(WindowsCharset, ComInitIsBalancedPerThread) {
  ComInitForThread();
  // A second initialisation on the same thread reports S_FALSE: COM is already up.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  ComUninitForThread();
}

}  // namespace
