// RegexMatcher: options, numbering, Chinese characters, positions, Clone, Replace, bad patterns, the program's
// three patterns on pages shaped like the site's, and a 10 MB line.
#include "regex/regex_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/ecma_pattern.h"
#include "regex/text_code_points.h"

namespace {

// GBK: 中 D6D0, 文 CEC4, 字 D7D6, 符 B7FB; 丄 8141 and 乀 8161 carry "A" and "a" as trail bytes;
// Ａ A3C1, ａ A3E1 (full width); Σ A6B2, σ A6D2; "#引号" is the quote placeholder.
const std::string kZhong = "\xD6\xD0", kWen = "\xCE\xC4", kZi = "\xD7\xD6", kFu = "\xB7\xFB";
const std::string kUpperTrail = "\x81\x41", kLowerTrail = "\x81\x61";

const char kQualityPattern[] = R"re(QualityLevelName":"(.{2,5})","videoUrl":"(http.+?)","fileSize":(.+?),")re";
const char kPlaylistPattern[] = R"re(data-index=".+" data-id=(.+\d))re";
const char kFanClubPattern[] = R"re(title=".+" href="/video/(.{3,8})"><)re";

std::vector<std::string> Groups(const RegexMatcher& m, int group) {
  std::vector<std::string> texts;
  for (int i = 1; i <= m.MatchCount(); ++i) texts.push_back(m.SubMatchText(i, group));
  return texts;
}

std::vector<std::string> Matches(const RegexMatcher& m) {
  std::vector<std::string> texts;
  for (int i = 1; i <= m.MatchCount(); ++i) texts.push_back(m.MatchText(i));
  return texts;
}

struct OptionCase {
  const char* name;
  std::string pattern, subject;
  bool caseSensitive, multiline, global, quotePlaceholder;
  std::vector<std::string> matches;
};

TEST(RegexMatcherOptions, Table) {
  const OptionCase cases[] = {
      {"case ignored by default", "abc", "xABCx", false, true, true, false, {"ABC"}},
      {"case kept on request", "abc", "xABCx", true, true, true, false, {}},
      {"global by default", "(\\d)", "a1b2c3", false, true, true, false, {"1", "2", "3"}},
      {"first match only", "(\\d)", "a1b2c3", false, true, false, false, {"1"}},
      {"multiline start", "^b.", "a1\nb2\nb3", false, true, true, false, {"b2", "b3"}},
      {"single-line start", "^b.", "a1\nb2", false, false, true, false, {}},
      {"multiline end", "\\d$", "a1\nb2", false, true, true, false, {"1", "2"}},
      {"single-line end", "\\d$", "a1\nb2", false, false, true, false, {"2"}},
      {"dot stops at line feed", "x=(.+)", "x=12\nx=34\n", false, true, true, false, {"x=12", "x=34"}},
      {"dot takes carriage return", "x=(.+)", "x=12\r\nx", false, true, true, false, {"x=12\r"}},
      {"only line feed ends a line", "\\d$", "a1\r\nb2", false, true, true, false, {"2"}},
      {"placeholder replaced", "v=#\xD2\xFD\xBA\xC5(\\d+)", "v=\"42\"", false, true, true, true, {"v=\"42"}},
      {"placeholder left alone", "v=#\xD2\xFD\xBA\xC5(\\d+)", "v=\"42\"", false, true, true, false, {}},
      {"empty matches step on", "x*", "abc", false, true, true, false, {"", "", "", ""}},
      {"empty then longer", "a*", "baa", false, true, true, false, {"", "aa", ""}},
      {"alternation", "cat|dog", "dog cat", false, true, true, false, {"dog", "cat"}},
      {"lazy quantifier", "<.+?>", "<a><b>", false, true, true, false, {"<a>", "<b>"}},
      {"backreference", "(\\w)\\1", "abbcdd", false, true, true, false, {"bb", "dd"}},
      {"lookahead", "\\d+(?=px)", "10em 20px", false, true, true, false, {"20"}},
      {"word boundary", "\\bon\\b", "onion on", false, true, true, false, {"on"}},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    EXPECT_TRUE(m.Match(c.pattern, c.subject, c.caseSensitive, c.multiline, c.global, c.quotePlaceholder)) << c.name;
    EXPECT_EQ(Matches(m), c.matches) << c.name;
  }
}

TEST(RegexMatcherOptions, GlobalCountAndSecondGroup) {
  RegexMatcher m;
  ASSERT_TRUE(m.Match("(\\d)", "a1b2c3"));
  EXPECT_EQ(m.MatchCount(), 3);
  EXPECT_EQ(m.SubMatchText(2, 1), "2");
  EXPECT_EQ(m.SubMatchCount(), 1);
  EXPECT_EQ(m.GetPattern(), "(\\d)");
}

TEST(RegexMatcherOptions, PlaceholderShowsInPattern) {
  RegexMatcher m;
  EXPECT_EQ(m.GetPattern(), "");
  m.Match("a#\xD2\xFD\xBA\xC5", "x", false, true, true, true);
  EXPECT_EQ(m.GetPattern(), "a\"");
}

// Matching works on characters: counts, dots, classes and case folding never see a GBK byte on its own.
TEST(RegexMatcherChinese, Table) {
  struct Case {
    const char* name;
    std::string pattern, subject;
    std::vector<std::string> matches;
  } cases[] = {
      {"four characters in {2,5}", "(.{2,5})", kZhong + kWen + kZi + kFu, {kZhong + kWen + kZi + kFu}},
      {"two at a time", ".{2}", kZhong + kWen + kZi, {kZhong + kWen}},
      {"mixed with ASCII", "a(.)b", "a" + kZhong + "b", {"a" + kZhong + "b"}},
      {"trail bytes never fold", kLowerTrail, kUpperTrail, {}},
      {"trail byte is not a letter", "A", kUpperTrail + "a", {"a"}},
      {"full-width letters fold", "\xA3\xE1", "\xA3\xC1", {"\xA3\xC1"}},
      {"Greek letters fold", "\xA6\xD2", "\xA6\xB2", {"\xA6\xB2"}},
      {"range of Chinese", "[\\u4e00-\\u9fa5]+", "ab" + kZhong + kWen + "cd", {kZhong + kWen}},
      {"escaped code point", "\\u4E2D", "x" + kZhong, {kZhong}},
      {"negated class takes a character", "[^a]", kZhong, {kZhong}},
      {"ideographic space is white space", "\\s", "\xA1\xA1", {"\xA1\xA1"}},
      {"digits are ASCII only",
       "\\d",
       "\xA3\xB1"
       "1",
       {"1"}},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    EXPECT_TRUE(m.Match(c.pattern, c.subject)) << c.name;
    EXPECT_EQ(Matches(m), c.matches) << c.name;
  }
}

TEST(RegexMatcherChinese, BrokenGbkStaysCharacterByCharacter) {
  RegexMatcher m;
  // A lead byte before a line feed is a character of its own and does not carry the dot across the line.
  ASSERT_TRUE(m.Match("a(.*)", "a\xD6\nb"));
  EXPECT_EQ(m.SubMatchText(1, 1), "\xD6");
  // A lead byte at the very end, and a lone 0xFF.
  ASSERT_TRUE(m.Match("(.)(.)$", "x\xFF\xD6"));
  EXPECT_EQ(m.SubMatchText(1, 1), "\xFF");
  EXPECT_EQ(m.SubMatchText(1, 2), "\xD6");
}

TEST(RegexMatcherErrors, RejectedPatternsGiveFalseAndNothing) {
  const char* patterns[] = {"(", ")", "[a", "*a", "a**", "a++", "(?i)a", "(?<=a)b", "a{5,2}", "\\", "[z-a]"};
  for (const char* pattern : patterns) {
    RegexMatcher m;
    ASSERT_TRUE(m.Match("(a)", "a"));
    EXPECT_FALSE(m.Match(pattern, "a(b)[c]*")) << pattern;
    EXPECT_EQ(m.MatchCount(), 0) << pattern;
    EXPECT_EQ(m.SubMatchCount(), 0) << pattern;
    EXPECT_EQ(m.MatchText(1), "") << pattern;
    EXPECT_EQ(m.Replace("x"), "") << pattern;
    EXPECT_EQ(m.GetPattern(), pattern);
  }
}

// Texts that ECMAScript reads as plain characters although Perl syntax gives them a meaning.
TEST(RegexMatcherErrors, EcmaScriptReadings) {
  struct Case {
    std::string pattern, subject;
    std::vector<std::string> matches;
  } cases[] = {
      {"a{", "a{", {"a{"}},
      {"a{2}", "aaa", {"aa"}},
      {"x{1,}y", "xxy", {"xxy"}},
      {"\\<b\\>", "<b>", {"<b>"}},
      {"]", "a]", {"]"}},
      {"a[]", "a", {}},
      {"a[^]b", "a\nb", {"a\nb"}},
      {"\\v", "\v", {"\v"}},
      {"\\x41\\101", "aA", {"aA"}},
      {"\\A\\z", "az", {"az"}},
      {"[\\b]", "\b", {"\b"}},
      {"\\/\\.\\\"", "/.\"", {"/.\""}},
      {"\\2(a)",
       "\x02"
       "a",
       {"\x02"
        "a"}},  // "\2" without a second group is the octal character 2
      {"[a-]", "-", {"-"}},
      {"[\\d-z]", "-", {"-"}},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    EXPECT_TRUE(m.Match(c.pattern, c.subject)) << c.pattern;
    EXPECT_EQ(Matches(m), c.matches) << c.pattern;
  }
}

TEST(RegexMatcherErrors, IndexesOutOfRangeGiveEmptyText) {
  RegexMatcher m;
  int position = 7;
  EXPECT_EQ(m.MatchCount(), 0);
  EXPECT_EQ(m.SubMatchText(1, 1, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(m.Replace("x"), "");
  ASSERT_TRUE(m.Match("(a)(b)", "ab ab"));
  EXPECT_EQ(m.SubMatchText(1, 3), "");
  EXPECT_EQ(m.SubMatchText(1, 0), "");
  EXPECT_EQ(m.SubMatchText(3, 1), "");
  EXPECT_EQ(m.SubMatchText(0, 1), "");
  EXPECT_EQ(m.MatchText(0), "");
  EXPECT_EQ(m.MatchText(3, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(m.SubMatchText(2, 2), "b");
  // A group that took no part in its match.
  ASSERT_TRUE(m.Match("(a)|(b)", "b"));
  EXPECT_EQ(m.SubMatchCount(), 2);
  EXPECT_EQ(m.SubMatchText(1, 1, &position), "");
  EXPECT_EQ(position, -1);
  EXPECT_EQ(m.SubMatchText(1, 2, &position), "b");
  EXPECT_EQ(position, 0);
}

TEST(RegexMatcherState, SecondMatchForgetsTheFirst) {
  RegexMatcher m;
  ASSERT_TRUE(m.Match("(\\d)(\\d)", "12 34 56"));
  EXPECT_EQ(m.MatchCount(), 3);
  ASSERT_TRUE(m.Match("x(y)", "xy"));
  EXPECT_EQ(m.MatchCount(), 1);
  EXPECT_EQ(m.SubMatchCount(), 1);
  EXPECT_EQ(m.SubMatchText(2, 1), "");
  EXPECT_EQ(m.SubMatchText(1, 2), "");
  EXPECT_EQ(m.Replace("-"), "-");
  ASSERT_TRUE(m.Match("q", "xy"));  // valid, nothing found
  EXPECT_EQ(m.MatchCount(), 0);
  EXPECT_EQ(m.SubMatchCount(), 0);
  EXPECT_EQ(m.MatchText(1), "");
  EXPECT_EQ(m.Replace("-"), "xy");
}

// Positions are 0-based byte offsets into the GBK subject of the very text matched, also where the same
// text occurs earlier in the match or where characters and bytes part ways.
TEST(RegexMatcherPositions, Table) {
  struct Case {
    std::string pattern, subject;
    int match, group, position;
    std::string text;
  } cases[] = {
      {"b", kZhong + kWen + "abc" + kZhong + "b", 2, 0, 9, "b"},
      {"a$", kZhong + kZhong + "aa", 1, 0, 5, "a"},
      {"(a)b(a)", "xaba", 1, 2, 3, "a"},
      {"(" + kWen + ")", kZhong + kWen, 1, 1, 2, kWen},
      {"ABC", "x" + kZhong + "abc", 1, 0, 3, "abc"},
      {"x(y?)z", "xz", 1, 1, 1, ""},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.Match(c.pattern, c.subject)) << c.pattern;
    int position = -2;
    const std::string text =
        c.group == 0 ? m.MatchText(c.match, &position) : m.SubMatchText(c.match, c.group, &position);
    EXPECT_EQ(text, c.text) << c.pattern;
    EXPECT_EQ(position, c.position) << c.pattern;
  }
}

TEST(RegexMatcherState, CloneKeepsTheMatchesOfItsTime) {
  RegexMatcher m;
  std::unique_ptr<RegexMatcher> empty = m.Clone();
  EXPECT_EQ(empty->MatchCount(), 0);
  EXPECT_EQ(empty->GetPattern(), "");
  ASSERT_TRUE(m.Match("(\\w+)=(\\d+)", "a=1 " + kZhong + " b=22"));
  std::unique_ptr<RegexMatcher> copy = m.Clone();
  ASSERT_TRUE(m.Match("z", "zz"));
  EXPECT_EQ(copy->MatchCount(), 2);
  EXPECT_EQ(copy->SubMatchCount(), 2);
  EXPECT_EQ(copy->GetPattern(), "(\\w+)=(\\d+)");
  int position = -1;
  EXPECT_EQ(copy->SubMatchText(2, 2, &position), "22");
  EXPECT_EQ(position, 9);
  EXPECT_EQ(copy->Replace("[$2]"), "[1] " + kZhong + " [22]");
  EXPECT_EQ(m.MatchCount(), 2);
  EXPECT_EQ(m.MatchText(1), "z");
  // The clone matches on its own without touching the original.
  ASSERT_TRUE(copy->Match("q", "q"));
  EXPECT_EQ(m.GetPattern(), "z");
}

// Large subjects and their code points live in blocks that go back to a pool: a clone's subject must stay
// its own while other matches take and give back blocks.
TEST(RegexMatcherState, CloneKeepsItsSubjectWhileBlocksAreReused) {
  const std::string first(200000, 'a'), second(200000, 'b');
  RegexMatcher m;
  ASSERT_TRUE(m.Match("a{3}$", first));
  std::unique_ptr<RegexMatcher> copy = m.Clone();
  for (int i = 0; i < 3; ++i) {
    RegexMatcher other;
    ASSERT_TRUE(other.Match("b+", second));
    EXPECT_EQ(other.MatchText(1).size(), second.size());
    ASSERT_TRUE(m.Match("b{2}$", second));
  }
  int position = -1;
  EXPECT_EQ(copy->MatchText(1, &position), "aaa");
  EXPECT_EQ(position, 199997);
  EXPECT_EQ(copy->Replace(""), std::string(199997, 'a'));
  EXPECT_EQ(m.MatchText(1), "bb");
}

TEST(RegexMatcherReplace, Table) {
  struct Case {
    std::string pattern, subject, replacement;
    bool global;
    std::string expected;
  } cases[] = {
      {"(\\d)", "a1b2", "<$1>", true, "a<1>b<2>"},
      {"(\\d)", "a1b2", "<$1>", false, "a<1>b2"},
      {"\\d", "a1b", "[$&]", true, "a[1]b"},
      {"\\d", "a1b", "$$", true, "a$b"},
      {"\\d", "a1b", "($`|$')", true, "a(a|b)b"},
      {"(\\d)", "a1b", "$2$0$", true, "a$2$0$b"},
      {"(\\d)", "a1b", "$10", true, "a10b"},  // no group 10: group 1, then "0"
      {"(\\d)", "a1b", "$01", true, "a1b"},
      {"(x)?\\d", "a1b", "[$1]", true, "a[]b"},
      {"x", "abc", "y", true, "abc"},
      {"(" + kZhong + ")", "a" + kZhong + "b", "<$1" + kWen + ">", true, "a<" + kZhong + kWen + ">b"},
      {"b*", "abc", "-", true, "-a--c-"},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.Match(c.pattern, c.subject, false, true, c.global)) << c.pattern;
    EXPECT_EQ(m.Replace(c.replacement), c.expected) << c.pattern << " / " << c.replacement;
    EXPECT_EQ(m.Replace(c.replacement), c.expected) << "the stored subject is not changed";
  }
}

// A reply of the file-info service, as the site sends it: one line of JSON.
std::string QualityReply(bool escapeSlashes) {
  std::string slash = escapeSlashes ? "\\/" : "/";
  const std::string names[] = {"\xC6\xD5\xC7\xE5", "\xB8\xDF\xC7\xE5", "1080P"};  // 普清 高清 1080P
  const char* sizes[] = {"5242880", "12345678", "57671680"};
  std::string files;
  for (int i = 0; i < 3; ++i) {
    if (i) files += ",";
    files += R"({"qualityLevel":)" + std::to_string(i + 1) + R"(,"qualityLevelName":")" + names[i] +
             R"(","videoUrl":"http:)" + slash + slash + "127.0.0.1:47810" + slash + "media" + slash + "1000001" +
             slash + std::to_string(i + 1) + R"(.mp4","fileSize":)" + sizes[i] + R"(,"bitRate":400,"mediaType":"mp4"})";
  }
  return R"({"videoId":1000001,"title":")" + kZhong + kWen + R"(","artistName":"x","videoFiles":[)" + files +
         R"(],"status":"ok"})";
}

TEST(RegexMatcherProgramPatterns, QualityReply) {
  for (bool escaped : {false, true}) {
    RegexMatcher m;
    ASSERT_TRUE(m.Match(kQualityPattern, QualityReply(escaped)));
    ASSERT_EQ(m.MatchCount(), 3);
    EXPECT_EQ(m.SubMatchCount(), 3);
    EXPECT_EQ(Groups(m, 1), (std::vector<std::string>{"\xC6\xD5\xC7\xE5", "\xB8\xDF\xC7\xE5", "1080P"}));
    EXPECT_EQ(Groups(m, 3), (std::vector<std::string>{"5242880", "12345678", "57671680"}));
    const std::string url =
        escaped ? "http:\\/\\/127.0.0.1:47810\\/media\\/1000001\\/3.mp4" : "http://127.0.0.1:47810/media/1000001/3.mp4";
    EXPECT_EQ(m.SubMatchText(3, 2), url);
  }
  // A quality name of six characters is not one: the name must hold 2 to 5.
  RegexMatcher m;
  ASSERT_TRUE(m.Match(kQualityPattern, R"("qualityLevelName":")" + kZhong + kZhong + kZhong + kZhong + kZhong + kZhong +
                                           R"(","videoUrl":"http://h/1.mp4","fileSize":1,"x":1})"));
  EXPECT_EQ(m.MatchCount(), 0);
}

TEST(RegexMatcherProgramPatterns, PlaylistPage) {
  const std::string line1 = R"(<li class="pl-item" data-index="1" data-id=1234567>)";
  const std::string link = R"(<a class="pl-link" href="/video/1234567">)" + kZhong + "</a></li>";
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::string> ids;
  } cases[] = {
      {"one item per line",
       "<ul>\n" + line1 + "\n" + link + "\n" + R"(<li class="pl-item" data-index="2" data-id=77>)" + "\n</ul>\n",
       {"1234567", "77"}},
      {"two items on a line",
       R"(<li data-index="1" data-id=11></li><li data-index="2" data-id=22></li>)"
       "\n",
       {"22"}},
      {"quoted id",
       R"(<li data-index="1" data-id="345">)"
       "\r\n",
       {"\"345"}},
      {"CRLF lines", line1 + "\r\n" + line1 + "\r\n", {"1234567", "1234567"}},
      {"no id", "<li data-index=\"1\">\n", {}},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.Match(kPlaylistPattern, c.page)) << c.name;
    EXPECT_EQ(Groups(m, 1), c.ids) << c.name;
  }
}

TEST(RegexMatcherProgramPatterns, FanClubPage) {
  std::string page =
      "<div class=\"pager\">\xB5\xDA"
      "1\xD2\xB3 \xB9\xB2"
      "3\xD2\xB3</div>\n";  // 第1页 共3页
  const char* ids[] = {"1000001", "abc", "12345678"};
  for (const char* id : ids) {
    page += std::string(R"(<li><a class="mv-cover" title=")") + kZhong + kWen + R"(" href="/video/)" + id +
            R"("><span class="cover">)" + kZhong + "</span></a></li>\n";
  }
  page += R"(<li><a title="t" href="/video/ab"><span></span></a></li>)"
          "\n";  // id too short
  RegexMatcher m;
  ASSERT_TRUE(m.Match(kFanClubPattern, page));
  EXPECT_EQ(Groups(m, 1), (std::vector<std::string>{"1000001", "abc", "12345678"}));
}

// A whole page on one 10 MB line: one match, the last id of the line, and neither a crash nor a long wait.
TEST(RegexMatcherLargeSubjects, TenMegabyteLine) {
  std::string page, lastId;
  page.reserve(10 * 1024 * 1024 + 100);
  for (int i = 0; page.size() < 10 * 1024 * 1024; ++i) {
    lastId = std::to_string(100000 + i);
    page += R"(<li class="pl-item" data-index=")" + std::to_string(i) + R"(" data-id=)" + lastId + "><a>" + kZhong +
            kWen + "</a></li>";
  }
  RegexMatcher m;
  ASSERT_TRUE(m.Match(kPlaylistPattern, page));
  ASSERT_EQ(m.MatchCount(), 1);
  int position = -1;
  EXPECT_EQ(m.SubMatchText(1, 1, &position), lastId);
  EXPECT_EQ(static_cast<size_t>(position), page.rfind("data-id=") + 8);
}

// The same line with no id anywhere: every start fails after running to the end of the line, which no engine
// finishes in reasonable time. The engine gives up: false and nothing, quickly and without a crash.
TEST(RegexMatcherLargeSubjects, HopelessLineGivesUp) {
  std::string page;
  page.reserve(10 * 1024 * 1024 + 100);
  while (page.size() < 10 * 1024 * 1024) page += R"(<li data-index="a" data-id=x>)";
  RegexMatcher m;
  EXPECT_FALSE(m.Match(kPlaylistPattern, page));
  EXPECT_EQ(m.MatchCount(), 0);
  EXPECT_EQ(m.SubMatchText(1, 1), "");
}

TEST(RegexMatcherLargeSubjects, CatastrophicBacktrackingGivesUp) {
  RegexMatcher m;
  EXPECT_FALSE(m.Match("(a+)+b", std::string(40, 'a')));
  EXPECT_EQ(m.MatchCount(), 0);
  // The object stays usable.
  EXPECT_TRUE(m.Match("(a+)+b", "aab"));
  EXPECT_EQ(m.MatchText(1), "aab");
}

// The decoder behind the matcher: code points and the way back to byte offsets.
TEST(TextCodePoints, DecodesAndMapsBack) {
  AstralUnits astral;
  const TextCodePoints text("a" + kZhong +
                                "\x80"
                                "b\xFF" +
                                kWen,
                            astral);
  ASSERT_EQ(text.size(), 6u);
  EXPECT_EQ(text.str(), u"a\u4E2D\u20ACb\uFFFD\u6587");
  const size_t offsets[] = {0, 1, 3, 4, 5, 6, 8};
  for (size_t i = 0; i <= text.size(); ++i) EXPECT_EQ(text.ByteOffset(i), offsets[i]) << i;
  // Past a block of 64 characters, with two-byte characters on both sides of the boundary.
  std::string mixed;
  for (int i = 0; i < 100; ++i) mixed += (i % 3 == 0) ? kZhong : "x";
  const TextCodePoints long_text(mixed, astral);
  size_t bytes = 0;
  for (size_t i = 0; i < long_text.size(); ++i) {
    EXPECT_EQ(long_text.ByteOffset(i), bytes) << i;
    bytes += (i % 3 == 0) ? 2 : 1;
  }
  EXPECT_EQ(long_text.ByteOffset(long_text.size()), mixed.size());
}

const std::string kSo = "\x83\x32\x81\x31", kGrin = "\x94\x39\xFC\x36", kNote = "\x94\x39\xC1\x39";

// A four-byte character is one unit (beyond U+FFFF, a unit of its own from the surrogate range, the same for
// the same character), and offsets step over all four bytes; a four-byte shape that is no character is U+FFFD.
TEST(TextCodePoints, FourByteCharactersAreOneUnit) {
  AstralUnits astral;
  const std::string kUnassigned = "\xFE\x39\xFE\x39";
  const TextCodePoints text("a" + kSo + kZhong + kGrin + "\x81" "," + kUnassigned + kNote + kGrin, astral);
  EXPECT_EQ(text.str(), u"a\uC18C\u4E2D\xD800\uFFFD,\uFFFD\xD801\xD800");
  const size_t offsets[] = {0, 1, 5, 7, 11, 12, 13, 17, 21, 25};
  ASSERT_EQ(text.size() + 1, std::size(offsets));
  for (size_t i = 0; i <= text.size(); ++i) EXPECT_EQ(text.ByteOffset(i), offsets[i]) << i;
  std::string mixed;
  for (int i = 0; i < 200; ++i) mixed += (i % 5 == 0) ? kGrin : (i % 5 == 1) ? kZhong : "x";
  const TextCodePoints long_text(mixed, astral);
  size_t bytes = 0;
  for (size_t i = 0; i < long_text.size(); ++i) {
    EXPECT_EQ(long_text.ByteOffset(i), bytes) << i;
    bytes += (i % 5 == 0) ? 4 : (i % 5 == 1) ? 2 : 1;
  }
  EXPECT_EQ(long_text.ByteOffset(long_text.size()), mixed.size());
}

// The matcher sees a four-byte character as one: "." takes it whole, a literal one matches only itself, and
// what is cut keeps all four bytes. A pattern's own lone surrogate escape matches no character.
TEST(RegexMatcher, FourByteCharactersMatchWhole) {
  const struct {
    std::string pattern, subject;
    std::vector<std::string> matches;
  } cases[] = {
      {"<b>(.)(.)</b>", "<b>" + kGrin + kSo + "</b>", {"<b>" + kGrin + kSo + "</b>"}},
      {kSo + "+", "x" + kSo + kSo + "y", {kSo + kSo}},
      {kGrin, kNote + kGrin + kNote, {kGrin}},
      {"[" + kNote + "x]+", kGrin + kNote + "x" + kGrin, {kNote + "x"}},
      {"[^a]", kGrin, {kGrin}},
      {".{2}", kGrin + kNote + kGrin, {kGrin + kNote}},
      {"\\d", kSo + kGrin, {}},  // the digits inside a four-byte character are not the text's
      {"\\uD83D", kGrin, {}},
      {"[\\uD800-\\uDFFF]", kGrin + kNote, {}},
      {"[\\u0041-\\uFFFF]+", "A" + kSo + kGrin, {"A" + kSo}},
  };
  for (const auto& c : cases) {
    RegexMatcher m;
    ASSERT_TRUE(m.Match(c.pattern, c.subject)) << c.pattern;
    std::vector<std::string> found;
    for (int i = 1; i <= m.MatchCount(); ++i) found.push_back(m.MatchText(i));
    EXPECT_EQ(found, c.matches) << c.pattern;
  }
  RegexMatcher m;
  ASSERT_TRUE(m.Match("<b>(.)(.)</b>", "<b>" + kGrin + kSo + "</b>"));
  EXPECT_EQ(m.SubMatchText(1, 1), kGrin);
  EXPECT_EQ(m.SubMatchText(1, 2), kSo);
}

TEST(EcmaPattern, PrefixIsWhatEveryMatchStartsWith) {
  struct Case {
    std::u16string pattern, prefix;
  } cases[] = {
      {u"data-index=\".+\"", u"data-index=\""},
      {u"^\\bab\\\"c", u"ab\"c"},
      {u"abc?", u"ab"},
      {u"abc+d", u"abc"},
      {u"ab{2}", u"a"},
      {u"a|b", u""},
      {u"(a)b", u""},
      {u"[a]b", u""},
      {u"\\u4e2Dx", u"\u4E2Dx"},
      {u"a{x", u"a{x"},
  };
  for (const auto& c : cases) {
    const EnginePattern p = TranslateEcmaPattern(c.pattern);
    EXPECT_TRUE(p.valid);
    EXPECT_EQ(p.prefix, c.prefix);
  }
}

}  // namespace
