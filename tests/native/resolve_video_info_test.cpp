// One video id -> rows: the service address, the title and quality picking, batch mode, sizes, the history.
#include <gtest/gtest.h>

#include "resolve/run_settings.h"
#include "resolve/service_address.h"
#include "resolve/size_text.h"
#include "resolve/status_texts.h"
#include "resolve/url_history.h"
#include "resolve/video_id.h"
#include "resolve/video_info.h"
#include "resolve_fakes.h"

namespace {

// Checks the path from one video id to result rows, with fakes in place of the window and the
// network. The first tests call the text helpers alone: id from address, size text, service
// address. The fixture tests store a canned reply under the full service address, run the
// resolver, and compare the rows, statuses, history and event order that the fake window recorded.
// The last test runs the address history by itself.
const RunSettings kSite{"svc.test:8080", "www.svc.test:8080", 1};
// Spelled out rather than built with ServiceAddress, so a change in that function makes the
// comparisons fail. Tests append the id in its encoded form.
const std::string kService = "http://svc.test:8080/api/client/get-video-file-info?json=true&videoId=";

// The order matters, since batch mode is expected to pick the last entry. The sizes come out as
// 5MB, 11.8MB and 55MB.
const std::vector<ReplyLevel> kThreeLevels = {
    {kPuQing, "http://cdn.test/1.mp4", "5242880"},
    {kGaoQing, "http://cdn.test/2.mp4", "12345678"},
    {kChaoQing, "http://cdn.test/3.mp4", "57671680"},
};

// The id is whatever follows the last real slash, with no trimming and no cutting at "?" or "#".
// The search has to step by GBK character: in "a/\xB6/b" the second slash belongs to the pair
// starting with B6, so the slash after "a" is the last separator.
TEST(VideoIdFromAddress, TextAfterTheLastSlash) {
  const struct {
    std::string address, id;
  } cases[] = {
      {"http://www.mv.example/video/1000001", "1000001"},
      {"http://www.mv.example/video/", ""},
      {"1000001", "1000001"},
      {"http://h/video/7?x=1#top", "7?x=1#top"},
      {"http://h/video/7   ", "7   "},
      {"http://h/\xD6\xD0/7", "7"},
      {"/\xB6/", "\xB6/"},  // "/" as the trail byte of a Chinese character is not a separator
      {"a/\xB6/b", "\xB6/b"},
  };
  for (const auto& c : cases) EXPECT_EQ(VideoIdFromAddress(c.address), c.id) << c.address;
}

// Bytes are divided by 1048576, rounded to tenths, and a zero decimal is dropped. 12345678 gives
// 11.77 and so 11.8MB. 52428 is just under half a tenth and falls to 0, while 157287 is just over
// 1.5 tenths and becomes 0.2.
TEST(SizeText, MegabytesWithOneDecimalAtMost) {
  const struct {
    std::string value, text;
  } cases[] = {
      {"12345678", "11.8MB"},
      {"1048576", "1MB"},
      {"0", "0MB"},
      {"52428", "0MB"},  // 0.05 rounds down: the half is measured on the tenths
      {"57671680", "55MB"},
      {"\"n/a\"", "0MB"},  // a quoted size reads no digits
      {"  2097152,", "2MB"},
      {"-1048576", "-1MB"},
      {"\xA3\xB1\xA3\xB0\xA3\xB4\xA3\xB8\xA3\xB5\xA3\xB7\xA3\xB6", "1MB"},  // full-width 1048576
      {"157287", "0.2MB"},                                                  // just over 0.15: the half rounds up
      // Mended: the byte count is 64-bit, so 2 GiB and more keep their size instead of wrapping.
      {"2147483647", "2048MB"},
      {"2576980378", "2457.6MB"},
      {"3221225472", "3072MB"},
      {"1099511627776", "1048576MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.value), c.text) << c.value;
}

// Letters, digits and "-._~" pass through; other bytes become "%" and two upper-case hex digits.
// Encoding works on the GBK bytes as they are, without converting to UTF-8 first, so D6 D0 becomes
// %D6%D0.
TEST(ServiceAddress, IdIsOneEncodedQueryValue) {
  const struct {
    std::string id, query;
  } cases[] = {
      {"1000001", "1000001"},
      {"", ""},
      {"a-b.c_d~e", "a-b.c_d~e"},
      // Mended: an id from a page or the clipboard cannot add parameters or end the query.
      {"1&json=false", "1%26json%3Dfalse"},
      {"7?x=1#top", "7%3Fx%3D1%23top"},
      {"\"1234567", "%221234567"},  // a quoted id keeps its quote
      {"1000001  ", "1000001%20%20"},
      {"\xD6\xD0/%", "%D6%D0%2F%25"},
  };
  for (const auto& c : cases) EXPECT_EQ(ServiceAddress(kSite, c.id), kService + c.query) << c.id;
  EXPECT_EQ(VideoPageMarker(kSite), "www.svc.test:8080/video/");
  // With a start position of 0, rfind can only match at the very beginning, so this is a prefix
  // test. Default settings must lead to the built-in host.
  EXPECT_EQ(ServiceAddress(RunSettings(), "1").rfind("http://" LUMORA_SITE_HOST "/api/", 0), 0u);
}

// The fetcher is given the window's address so that fetches land in the window's event list,
// between statuses and rows. Keep the window declared first, as the fetcher's initializer refers
// to it.
struct VideoInfoTest : ::testing::Test {
  FakeResultWindow window;
  FakePageFetcher fetcher{&window};

  // Sets the id directly, so neither the URL box nor the start status and beep of
  // ResolveSingleVideo take part.
  void Resolve(const std::string& id, int batchMode) {
    RunState state;
    state.batchMode = batchMode;
    state.currentVideoId = id;
    ResolveVideoInfo(window, fetcher, kSite, state);
  }
};

TEST_F(VideoInfoTest, RowsPerModeAndLevelCount) {
  const struct {
    size_t levels;
    int batchMode;
    std::vector<std::string> qualities;
  } cases[] = {
      {3, 0, {kPuQing, kGaoQing, kChaoQing}},  // every level, in reply order
      {3, 1, {kChaoQing}},                     // batch: the last level only
      {1, 0, {kPuQing}},
      {1, 1, {kPuQing}},
      {0, 0, {}},
      {0, 1, {}},
  };
  // Each case needs its own window and fetcher, because rows, history and requests pile up in
  // them.
  for (const auto& c : cases) {
    FakeResultWindow w;
    FakePageFetcher f;
    f.replies[kService + "42"] =
        ServiceReply(kSunnyTitle, std::vector<ReplyLevel>(kThreeLevels.begin(), kThreeLevels.begin() + c.levels));
    RunState state{c.batchMode, "42"};
    ResolveVideoInfo(w, f, kSite, state);
    std::vector<std::string> qualities;
    for (const auto& row : w.rows) {
      EXPECT_EQ(row[kTitleColumn], kSunnyTitle);
      qualities.push_back(row[kQualityColumn]);
    }
    EXPECT_EQ(qualities, c.qualities) << c.levels << " levels, mode " << c.batchMode;
    // A reply with a title counts as done even without a quality level.
    EXPECT_EQ(w.LastStatus(), kVideoDoneText);
    // The URL box was never filled here, so the text remembered after success is the empty one, in
    // batch mode too.
    EXPECT_EQ(w.history, std::vector<std::string>{""});
    EXPECT_EQ(f.Requests(), std::vector<std::string>{kService + "42"});
  }
}

// JSON escapes are not decoded: the backslash before a slash stays in both title and address. Only
// the size is turned into display text.
TEST_F(VideoInfoTest, RowHoldsEveryValueUnchanged) {
  fetcher.replies[kService + "42"] = ServiceReply("A \\/ B", {{kGaoQing, "http:\\/\\/cdn.test\\/2.mp4", "12345678"}});
  Resolve("42", 0);
  ASSERT_EQ(window.rows.size(), 1u);
  EXPECT_EQ(window.rows[0], (FakeResultWindow::Row{"A \\/ B", kGaoQing, "11.8MB", "http:\\/\\/cdn.test\\/2.mp4"}));
  EXPECT_EQ(window.pumps, 1);
}

// The title is cut out by text search, not by parsing JSON. It needs a comma after its closing
// quote: a title closed by a quote and "}" counts as missing. An empty title means failure.
TEST_F(VideoInfoTest, TitleMarkerQuirks) {
  const std::string sub = "\xB8\xB1\xB1\xEA\xCC\xE2";   // 副标题
  const std::string main = "\xD6\xF7\xB1\xEA\xCC\xE2";  // 主标题
  const struct {
    std::string reply, title;
  } cases[] = {
      // The first `title":"` counts, whatever key it ends: a sub-title before the title wins.
      {ServiceReply(main, {kThreeLevels[0]}, "\"subTitle\":\"" + sub + "\","), sub},
      {"{\"TITLE\":\"Upper\",\"x\":1," + ServiceReply("", {kThreeLevels[0]}).substr(1), "Upper"},  // case ignored
      {"{\"title\":\"no end marker\"}", ""},
      {"{\"title\":\"\",\"x\":1}", ""},
      {"", ""},
      {"<html><h1>500 \xB7\xFE\xCE\xF1\xC6\xF7\xC4\xDA\xB2\xBF\xB4\xED\xCE\xF3</h1></html>", ""},
  };
  for (const auto& c : cases) {
    FakeResultWindow w;
    FakePageFetcher f;
    f.replies[kService + "1"] = c.reply;
    RunState state{0, "1"};
    ResolveVideoInfo(w, f, kSite, state);
    if (c.title.empty()) {
      EXPECT_TRUE(w.rows.empty()) << c.reply;
      // Exactly one status: the start text comes from ResolveSingleVideo, not from
      // ResolveVideoInfo.
      EXPECT_EQ(w.StatusHistory(), std::vector<std::string>{kVideoFailedText});
      EXPECT_TRUE(w.history.empty()) << "a failed video leaves the history alone";
    } else {
      ASSERT_EQ(w.rows.size(), 1u) << c.reply;
      EXPECT_EQ(w.rows[0][kTitleColumn], c.title);
    }
  }
}

// A level that does not fit the pattern is skipped without ending the search, so the fourth one
// still gives a row. An unreadable size does not drop a level; it shows as 0MB.
TEST_F(VideoInfoTest, QualityPatternLimits) {
  const std::string sixChars = "\xC0\xB6\xB9\xE2\xC0\xB6\xB9\xE2\xC0\xB6\xB9\xE2";  // 蓝光蓝光蓝光
  fetcher.replies[kService + "1"] = ServiceReply("T", {
                                                          {"HD", "http://a/1.mp4", "1048576"},
                                                          {sixChars, "http://a/2.mp4", "1048576"},  // > 5 characters
                                                          {"SD", "ftp://a/3.mp4", "1048576"},       // not http
                                                          {"\xC0\xB6\xB9\xE2", "https://a/4.mp4", "\"big\""},
                                                      });
  Resolve("1", 0);
  ASSERT_EQ(window.rows.size(), 2u);
  EXPECT_EQ(window.rows[0][kQualityColumn], "HD");
  EXPECT_EQ(window.rows[1], (FakeResultWindow::Row{"T", "\xC0\xB6\xB9\xE2", "0MB", "https://a/4.mp4"}));
}

// Fixes the whole order of a single run: start status before the fetch, rows before the done
// status, beep last.
TEST_F(VideoInfoTest, SingleVideoRunTakesIdFromUrlBoxAndBeeps) {
  window.urlBox = "http://www.svc.test:8080/video/1000001";
  fetcher.replies[kService + "1000001"] = ServiceReply(kSunnyTitle, kThreeLevels);
  ResolveSingleVideo(window, fetcher, Fresh(), kSite);
  ASSERT_EQ(window.rows.size(), 3u);
  EXPECT_EQ(window.rows[1], (FakeResultWindow::Row{kSunnyTitle, kGaoQing, "11.8MB", "http://cdn.test/2.mp4"}));
  EXPECT_EQ(window.Events(), (std::vector<std::string>{
                                 "status:" + std::string(kSingleVideoStartText),
                                 "fetch:" + kService + "1000001",
                                 "row:" + kSunnyTitle,
                                 "row:" + kSunnyTitle,
                                 "row:" + kSunnyTitle,
                                 "status:" + std::string(kVideoDoneText),
                                 "beep",
                             }));
  EXPECT_EQ(window.history, std::vector<std::string>{window.urlBox});
}

// An address ending in a slash gives an empty id, and the request still goes out. No reply is
// stored for it, so no title is found and the run fails, but it still beeps.
TEST_F(VideoInfoTest, SingleVideoRunBeepsOnFailureAndSendsEmptyId) {
  window.urlBox = "http://www.svc.test:8080/video/";
  ResolveSingleVideo(window, fetcher, Fresh(), kSite);
  EXPECT_EQ(fetcher.Requests(), std::vector<std::string>{kService});
  EXPECT_EQ(window.StatusHistory(), (std::vector<std::string>{kSingleVideoStartText, kVideoFailedText}));
  EXPECT_EQ(window.Events().back(), "beep");
  EXPECT_TRUE(window.rows.empty());
}

// A text is known when some item contains it, not only when they are equal, and the test runs one
// way: ".../12" hides ".../1", but not the reverse. A full list loses its oldest entry whether or
// not the text is added.
TEST(RememberAddress, TenEntriesAtMost) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) ten.push_back("http://h/video/" + std::to_string(100 + i));
  const std::vector<std::string> lastNine(ten.begin() + 1, ten.end());
  std::vector<std::string> tenPlusNew = lastNine;
  tenPlusNew.push_back("http://h/video/999");
  const struct {
    std::vector<std::string> before;
    std::string text;
    std::vector<std::string> after;
  } cases[] = {
      {{}, "http://h/video/1", {"http://h/video/1"}},
      {{"http://h/video/1"}, "http://h/video/1", {"http://h/video/1"}},
      {{"http://h/video/12"}, "http://h/video/1", {"http://h/video/12"}},  // held inside an item: known
      {{"http://h/video/1"}, "http://h/video/12", {"http://h/video/1", "http://h/video/12"}},
      {{"http://h/Video/1"}, "http://h/video/1", {"http://h/Video/1", "http://h/video/1"}},  // case counts
      {ten, "http://h/video/999", tenPlusNew},  // appended, the oldest dropped: still ten
      {ten, "http://h/video/105", lastNine},    // known, yet the oldest goes: nine remain
      {{}, "", {""}},                           // an empty text joins an empty list
      {{""}, "", {"", ""}},                     // an empty item holds nothing
      {{"x"}, "", {"x"}},                       // every non-empty item holds the empty text
  };
  for (const auto& c : cases) {
    FakeResultWindow w;
    w.history = c.before;
    w.urlBox = c.text;
    RememberAddress(w);
    EXPECT_EQ(w.history, c.after) << c.text << " with " << c.before.size() << " items";
  }
}

}  // namespace
