// Cookie-string merging and the list helpers under it.
#include <gtest/gtest.h>

#include "web/cookies.h"

namespace {

// New items come first, then the old ones whose names are not set again: "a=1; b=2" with "b=3;
// c=4" drops b=2 and gives "b=3; c=4; a=1". The value "deleted" removes the name from both sides.
// In the full-width case the literal is split so that the 1 is not read as part of the hex escape.
TEST(MergeCookies, Cases) {
  struct Case {
    const char* what;
    std::string cookies, newCookies;
    std::string merged, newAfter;
  } cases[] = {
      {"new first, then old not set again", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", "b=3;c=4"},
      {"deleted drops old and new", "a=1; b=2", "a=deleted", "b=2", "a=deleted"},
      {"both empty", "", "", "", ""},
      {"only old", " a = 1 ;b=2", "", "a=1; b=2", ""},
      {"only new", "", "x=1; path=/", "x=1; path=/", "x=1;path=/"},
      {"first of two old names wins", "a=1; a=2; b=3", "", "a=1; b=3", ""},
      {"exact duplicates once", "", "a=1; a=1", "a=1", "a=1;a=1"},
      {"item without = is its own name", "flag; a=1", "flag", "flag; a=1", "flag"},
      {"deleted only as a value's end", "a=1", "b=undeleted", "b=undeleted; a=1", "b=undeleted"},
      {"names compare by case", "A=1", "a=2", "a=2; A=1", "a=2"},
      {"full-width spaces go too", "a=\xA1\xA1" "1", "", "a=1", ""},
      {"empty item kept once", "a=1;;b=2", "", "a=1; ; b=2", ""},
  };
  for (const auto& c : cases) {
    std::string cookies = c.cookies, newCookies = c.newCookies;
    // Both arguments are changed in place, hence the copies. `cookies` becomes the merged text,
    // which is also returned, and `newCookies` is joined again without spaces after the
    // semicolons.
    const std::string result = MergeCookies(cookies, newCookies);
    EXPECT_EQ(cookies, c.merged) << c.what;
    EXPECT_EQ(result, c.merged) << c.what;
    EXPECT_EQ(newCookies, c.newAfter) << c.what;
  }
}

TEST(CookieName, Cases) {
  // The name ends at the first "=" and loses its outer spaces; later "=" signs belong to the
  // value.
  EXPECT_EQ(CookieName(" sid = abc=d"), "sid");
  EXPECT_EQ(CookieName("flag"), "flag");
  EXPECT_EQ(CookieName("=v"), "");
  EXPECT_EQ(CookieName(""), "");
}

TEST(HasCookieName, ComparesNamesExactly) {
  const std::vector<std::string> list = {"a=1", " Bb =2", "c"};
  EXPECT_TRUE(HasCookieName(list, "a"));
  EXPECT_TRUE(HasCookieName(list, "Bb"));
  EXPECT_TRUE(HasCookieName(list, "c"));
  EXPECT_FALSE(HasCookieName(list, "bb"));
  // Only the part before "=" is compared, so a whole item is not found as a name.
  EXPECT_FALSE(HasCookieName(list, "a=1"));
  EXPECT_FALSE(HasCookieName({}, ""));
}

TEST(JoinDistinct, Cases) {
  struct Case {
    std::string text, separator, expected;
  } cases[] = {
      {"a; b; a; c; b", "; ", "a; b; c"},
      {"a;;b;", ";", "a;;b"},     // empty piece kept once, no empty last piece
      {"", "; ", ""},
      {"x", "--", "x"},
      {"A,a,A", ",", "A,a"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinDistinct(c.text, c.separator), c.expected) << c.text;
}

// Positions count from 1 and a miss is -1, not 0, so a caller must test for -1 and subtract one
// before indexing.
TEST(IndexOfText, OneBasedFirstMatch) {
  const std::vector<std::string> list = {"x", "y", "x"};
  EXPECT_EQ(IndexOfText(list, "x"), 1);
  EXPECT_EQ(IndexOfText(list, "y"), 2);
  EXPECT_EQ(IndexOfText(list, "X"), -1);
  EXPECT_EQ(IndexOfText({}, ""), -1);
}

}  // namespace
