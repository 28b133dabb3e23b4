// Code-page 936 conversion through the Windows API must agree with the native converter and must not depend
// on the system's own code page.
#include <gtest/gtest.h>
#include <windows.h>

#include "web/charset.h"
#include "web/wide_text_win.h"

namespace {

TEST(WindowsCharset, Utf8ToGbkThroughWindows) {
  EXPECT_EQ(ConvertCharset("\xE4\xB8\xAD"), "\xD6\xD0");
  EXPECT_EQ(ConvertCharset("plain ascii"), "plain ascii");
  EXPECT_EQ(ConvertCharset(""), "");
  EXPECT_EQ(ConvertCharset(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(ConvertCharset("\xF0\x9F\x98\x80!"), "?" "?!");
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

TEST(WindowsCharset, ComInitIsBalancedPerThread) {
  ComInitForThread();
  // A second initialisation on the same thread reports S_FALSE: COM is already up.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  ComUninitForThread();
}

}  // namespace
