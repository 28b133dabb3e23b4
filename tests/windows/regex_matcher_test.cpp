// RegexMatcher on Windows: Chinese decoded through code page 936 as the system converts it, positions in
// GBK bytes, the COM initialisation each object owns, and the program's patterns.
#include "regex/regex_matcher.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// 中 D6D0, 文 CEC4, 字 D7D6, 符 B7FB; ａ A3E1 and Ａ A3C1 (full width).
const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4", kZi = "\xD7\xD6", kFu = "\xB7\xFB";

std::vector<std::string> Matches(const RegexMatcher& m) {
  std::vector<std::string> texts;
  for (int i = 1; i <= m.MatchCount(); ++i) texts.push_back(m.MatchText(i));
  return texts;
}

TEST(WindowsRegexMatcher, CharactersThroughCodePage936) {
  struct Case {
    const char* name;
    std::string pattern, subject;
    std::vector<std::string> matches;
  } cases[] = {
      {"four characters in {2,5}", "(.{2,5})", kZhong + kWen + kZi + kFu, {kZhong + kWen + kZi + kFu}},
      {"escaped code point", "\\u4e2d\\u6587", "a" + kZhong + kWen, {kZhong + kWen}},
      {"range of Chinese", "[\\u4e00-\\u9fa5]+", "ab" + kZhong + kWen + "cd", {kZhong + kWen}},
      {"full-width letters fold", "\xA3\xE1", "\xA3\xC1", {"\xA3\xC1"}},
      {"dot stops at line feed", "x=(.+)", "x=" + kZhong + "\nx=2", {"x=" + kZhong, "x=2"}},
      {"case ignored", "abc", "ABC", {"ABC"}},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    EXPECT_TRUE(m.Match(c.pattern, c.subject)) << c.name;
    EXPECT_EQ(Matches(m), c.matches) << c.name;
  }
}

TEST(WindowsRegexMatcher, CountsGroupsPositionsAndReplace) {
  RegexMatcher m;
  ASSERT_TRUE(m.Match("(\\d)", "a1b2c3"));
  EXPECT_EQ(m.MatchCount(), 3);
  EXPECT_EQ(m.SubMatchText(2, 1), "2");
  EXPECT_EQ(m.SubMatchText(1, 3), "");

  ASSERT_TRUE(m.Match("(" + kWen + ")(b)", kZhong + kWen + "b " + kWen + "b"));
  int position = -1;
  EXPECT_EQ(m.SubMatchText(2, 1, &position), kWen);
  EXPECT_EQ(position, 6);
  EXPECT_EQ(m.SubMatchText(1, 2, &position), "b");
  EXPECT_EQ(position, 4);
  EXPECT_EQ(m.Replace("<$2$1>"), kZhong + "<b" + kWen + "> <b" + kWen + ">");

  std::unique_ptr<RegexMatcher> copy = m.Clone();
  EXPECT_FALSE(m.Match("(", "x"));
  EXPECT_EQ(m.MatchCount(), 0);
  EXPECT_EQ(copy->MatchCount(), 2);
  EXPECT_EQ(copy->MatchText(2), kWen + "b");
}

TEST(WindowsRegexMatcher, QualityReply) {
  const std::string subject =
      R"({"title":")" + kZhong + kWen +
      R"(","videoFiles":[{"qualityLevel":1,"qualityLevelName":")"
      "\xB8\xDF\xC7\xE5"  // 高清
      R"(","videoUrl":"http://127.0.0.1:47810/media/1/1.mp4","fileSize":12345678,"bitRate":400}]})";
  RegexMatcher m;
  ASSERT_TRUE(m.Match(R"re(QualityLevelName":"(.{2,5})","videoUrl":"(http.+?)","fileSize":(.+?),")re", subject));
  ASSERT_EQ(m.MatchCount(), 1);
  EXPECT_EQ(m.SubMatchText(1, 1), "\xB8\xDF\xC7\xE5");
  EXPECT_EQ(m.SubMatchText(1, 2), "http://127.0.0.1:47810/media/1/1.mp4");
  EXPECT_EQ(m.SubMatchText(1, 3), "12345678");
}

// Each object initialises COM on its thread and balances it when it goes: on a fresh thread, COM is up while
// the object lives and down again afterwards.
TEST(WindowsRegexMatcher, OwnsOneComInitialisationOfItsThread) {
  HRESULT whileAlive = E_FAIL, afterwards = E_FAIL;
  std::thread worker([&] {
    {
      RegexMatcher m;
      std::unique_ptr<RegexMatcher> copy = m.Clone();
      whileAlive = CoInitialize(nullptr);  // S_FALSE: already initialised
      CoUninitialize();
    }
    afterwards = CoInitialize(nullptr);  // S_OK: both objects gave theirs back
    if (SUCCEEDED(afterwards)) CoUninitialize();
  });
  worker.join();
  EXPECT_EQ(whileAlive, S_FALSE);
  EXPECT_EQ(afterwards, S_OK);
}

}  // namespace
