// The playlist and artist runs: ids picked from pages, one row per video, progress and end texts, beeps,
// auto-export, and runs that overlap.
#include <gtest/gtest.h>

#include "output/download_list.h"
#include "resolve/fan_club.h"
#include "resolve/playlist.h"
#include "resolve/status_texts.h"
#include "resolve/video_info.h"
#include "resolve_fakes.h"

namespace {

// One video after the other: the order every run shows, whatever its threads.
const RunSettings kSite{"svc.test", "www.svc.test", 1};
// The id is appended as the last query value, and both the canned replies and the expected
// requests are keyed by this whole string. A change in parameter order on either side makes the
// lookups and comparisons fail.
const std::string kService = "http://svc.test/api/client/get-video-file-info?json=true&videoId=";

std::string Title(const std::string& id) { return "MV " + id; }

// A known video with two quality levels, the last one "HD".
void AddVideo(FakePageFetcher& fetcher, const std::string& id) {
  // Batch runs take the last quality listed, so the order of the two entries matters: swapping
  // them would put "SD" in the rows that the tests expect to be "HD". The sizes are byte counts
  // given as text.
  fetcher.replies[kService + id] = ServiceReply(Title(id), {{"SD", "http://cdn.test/" + id + "/1.mp4", "1048576"},
                                                            {"HD", "http://cdn.test/" + id + "/2.mp4", "12345678"}});
}

// The list item is broken after the opening tag on purpose. An id match runs to the last digit on
// its line, so with the link on the same line the digits of the href and title would be drawn into
// the id.
std::string PlaylistLine(int index, const std::string& id) {
  return "<li class=\"pl-item\" data-index=\"" + std::to_string(index) + "\" data-id=" + id + ">\n" +
         "<a class=\"pl-link\" href=\"/video/" + id + "\">" + Title(id) + "</a></li>\n";
}

// Indexes start at 1 and follow the order of ids, which is also the order in which the rows are
// expected.
std::string PlaylistPage(const std::vector<std::string>& ids) {
  std::string page = "<html><body><h1>\xD4\xC3\xB5\xA5</h1><ul class=\"playlist\">\n";
  for (size_t i = 0; i < ids.size(); ++i) page += PlaylistLine(static_cast<int>(i + 1), ids[i]);
  return page + "</ul></body></html>\n";
}

// Gives consecutive numbers as text: Ids(1001, 2) is "1001", "1002".
std::vector<std::string> Ids(int first, int count) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) ids.push_back(std::to_string(first + i));
  return ids;
}

// The fetcher is given the window's address, so fetches land in the same event log as statuses,
// rows and beeps. The window is declared first and is therefore constructed before the fetcher
// that points to it.
struct PlaylistTest : ::testing::Test {
  const std::string address = "http://www.svc.test/playlist/12";
  FakeResultWindow window;
  FakePageFetcher fetcher{&window};
  // A run takes its address from the window's URL box, not from a parameter, so the box must be
  // filled before the run starts.
  void SetUp() override { window.urlBox = address; }
};

TEST_F(PlaylistTest, TwelveVideosGiveTwelveRowsWithProgressTexts) {
  const auto ids = Ids(1000001, 12);
  fetcher.replies[address] = PlaylistPage(ids);
  for (const auto& id : ids) AddVideo(fetcher, id);
  ResolvePlaylist(window, fetcher, Fresh(), kSite);

  // ASSERT rather than EXPECT, because the loop below indexes rows by position and must not run on
  // a shorter list.
  ASSERT_EQ(window.rows.size(), 12u);
  for (size_t i = 0; i < ids.size(); ++i) {
    // The size text comes from the last quality's byte count: 12345678 / 1048576 is about 11.77,
    // shown as "11.8MB".
    EXPECT_EQ(window.rows[i],
              (FakeResultWindow::Row{Title(ids[i]), "HD", "11.8MB", "http://cdn.test/" + ids[i] + "/2.mp4"}));
  }
  // One start text, a progress and a done text for each video, then the end text: 1 + 12 * 2 + 1 =
  // 26 entries, compared in exact order.
  std::vector<std::string> expected = {kPlaylistStartText};
  for (int i = 1; i <= 12; ++i) {
    expected.push_back(PageProgressText(i, 12));
    expected.push_back(kVideoDoneText);
  }
  expected.push_back(kPlaylistDoneText);
  EXPECT_EQ(window.StatusHistory(), expected);
  // The literal is split around the digits because a hex escape in C++ takes every hex digit that
  // follows it. Written in one piece, "\xDA" and "3" would be read as the single escape \xDA3.
  EXPECT_EQ(PageProgressText(3, 12),
            "\xD5\xFD\xD4\xDA\xBD\xE2\xCE\xF6\xB5\xDA"
            "3\xD2\xB3/\xB9\xB2"
            "12\xD2\xB3");
  EXPECT_EQ(window.Events().back(), "beep");
  EXPECT_EQ(window.history, std::vector<std::string>{address}) << "the playlist address is remembered once";
  EXPECT_TRUE(window.FilesIn("cwd").empty()) << "no export without AutoExportItem";
}

TEST_F(PlaylistTest, IdPickingFollowsThePageLines) {
  const struct {
    std::string page;
    // An empty list means that no request follows the one for the playlist page.
    std::vector<std::string> requests;  // service ids asked for, encoded
  } cases[] = {
      {PlaylistLine(1, "1234567"), {"1234567"}},
      // Two items on one line: one match, the second item's id; the first is lost.
      {"<li data-index=\"1\" data-id=111></li><li data-index=\"2\" data-id=222></li>\n", {"222"}},
      // A quoted id begins with its quote and ends at the line's last digit.
      {"<li data-index=\"1\" data-id=\"1000001\">\n", {"%221000001"}},
      {"<li DATA-INDEX=\"1\" Data-Id=77>\n", {"77"}},  // case ignored
      // The page is cut at its first zero byte.
      {PlaylistLine(1, "55") + std::string(1, '\0') + PlaylistLine(2, "66"), {"55"}},
      // The id needs two characters at least, the last a digit: a one-digit id is not found.
      {PlaylistLine(1, "5"), {}},
  };
  // Each case gets its own window and fetcher, so requests from one page can't leak into the next.
  // No service replies are set up, since the case is decided by the URLs asked for and not by
  // rows.
  for (const auto& c : cases) {
    FakeResultWindow w;
    FakePageFetcher f;
    w.urlBox = address;
    f.replies[address] = c.page;
    ResolvePlaylist(w, f, Fresh(), kSite);
    const auto requests = f.Requests();
    // The first request is the playlist page itself and is skipped; what remains are the service
    // calls in page order.
    std::vector<std::string> asked(requests.begin() + 1, requests.end());
    std::vector<std::string> expected;
    for (const auto& id : c.requests) expected.push_back(kService + id);
    EXPECT_EQ(asked, expected) << c.page;
  }
}

TEST_F(PlaylistTest, PageWithoutIdsFailsQuietly) {
  window.autoExport = true;
  fetcher.replies[address] = "<html>404</html>";
  // The run is an argument here, so it has finished before ExportAfterRun starts and gets its
  // result. With auto-export on, the history still ends with the invalid-address text.
  ExportAfterRun(window, ResolvePlaylist(window, fetcher, Fresh(), kSite));
  EXPECT_EQ(window.StatusHistory(), (std::vector<std::string>{kPlaylistStartText, kAddressInvalidText}));
  EXPECT_EQ(window.Events().back(), "status:" + std::string(kAddressInvalidText)) << "no beep";
  EXPECT_EQ(fetcher.Requests(), std::vector<std::string>{address});
}

TEST_F(PlaylistTest, UnknownVideoIsSkippedAndTheRunGoesOn) {
  fetcher.replies[address] = PlaylistPage({"101", "102", "103"});
  AddVideo(fetcher, "101");
  AddVideo(fetcher, "103");
  fetcher.replies[kService + "102"] = "{\"status\":\"error\",\"code\":404}";
  ResolvePlaylist(window, fetcher, Fresh(), kSite);
  ASSERT_EQ(window.rows.size(), 2u);
  EXPECT_EQ(window.rows[1][kTitleColumn], Title("103"));
  const auto texts = window.StatusHistory();
  // Index 4 is the second video's outcome: start text, progress 1, done, progress 2, failed. The
  // failed video leaves no row, which is why "103" sits at row 1 above.
  EXPECT_EQ(texts[4], kVideoFailedText);
  EXPECT_EQ(texts.back(), kPlaylistDoneText);
}

TEST_F(PlaylistTest, AutoExportOnlyWithTwoRowsOrMore) {
  for (int videos : {1, 2}) {
    FakeResultWindow w;
    FakePageFetcher f;
    w.urlBox = address;
    w.autoExport = true;
    const auto ids = Ids(1001, videos);
    f.replies[address] = PlaylistPage(ids);
    for (const auto& id : ids) AddVideo(f, id);
    ExportAfterRun(w, ResolvePlaylist(w, f, Fresh(), kSite));
    if (videos == 1) {
      EXPECT_TRUE(w.FilesIn("cwd").empty());
      EXPECT_EQ(w.LastStatus(), kPlaylistDoneText) << "the run's own end text stays";
    } else {
      // The file name is built from the window's own clock value, so the test can compute the same
      // name afterwards.
      EXPECT_EQ(w.FilesIn("cwd"), std::vector<std::string>{DateTimeText(w.now) + ".downlist"});
      EXPECT_EQ(w.LastStatus(), kExportDoneText);
      // The last event is the export's status text, so the run's beep is the one before it.
      EXPECT_EQ(w.Events()[w.Events().size() - 2], "beep") << "the beep comes before the export";
    }
  }
}

TEST_F(PlaylistTest, OverlappingSingleVideoRunDoesNotChangeThisRunsMode) {
  fetcher.replies[address] = PlaylistPage({"101", "102"});
  AddVideo(fetcher, "101");
  AddVideo(fetcher, "102");
  AddVideo(fetcher, "9");
  // While the playlist asks for its first video, a single-video run goes through the same window.
  bool started = false;
  // The callback runs inside the fetch, so the nested run finishes before the playlist gets its
  // reply for "101". The nested run uses the same fetcher and so enters this callback again; the
  // URL test and the flag keep it from starting another run. It also overwrites the URL box while
  // the playlist is under way.
  fetcher.onFetch = [&](const std::string& url) {
    if (url != kService + "101" || started) return;
    started = true;
    window.urlBox = "http://www.svc.test/video/9";
    ResolveSingleVideo(window, fetcher, Fresh(), kSite);
  };
  ResolvePlaylist(window, fetcher, Fresh(), kSite);
  std::vector<std::string> titles;
  for (const auto& row : window.rows) titles.push_back(row[kTitleColumn] + "/" + row[kQualityColumn]);
  // The single-video run adds a row for each quality and the playlist one row per video. If the
  // mode were shared through the window, the nested run would make the playlist list "SD" rows
  // too. Video 9 comes first because its run ends inside the first playlist fetch.
  EXPECT_EQ(titles, (std::vector<std::string>{"MV 9/SD", "MV 9/HD", "MV 101/HD", "MV 102/HD"}));
}

// The start address ends in a slash, so the list pages are found by appending "toNew/" and the
// page number to it.
struct FanClubTest : ::testing::Test {
  const std::string start = "http://www.svc.test/fanclub/mv-all/101/";
  FakeResultWindow window;
  FakePageFetcher fetcher{&window};
  void SetUp() override { window.urlBox = start; }
};

// The page total stands between the same two byte pairs that PageCountTexts puts around its
// numbers. Each video gets its own line, because a line yields one id at most.
std::string ArtistPage(int page, int pages, const std::vector<std::string>& ids) {
  std::string text = "<h1>\xC1\xD6</h1>\n<div class=\"pager\">\xB5\xDA" + std::to_string(page) + "\xD2\xB3 \xB9\xB2" +
                     std::to_string(pages) + "\xD2\xB3</div>\n<ul class=\"mv-list\">\n";
  for (const auto& id : ids) {
    text += "<li><a class=\"mv-cover\" title=\"" + Title(id) + "\" href=\"/video/" + id + "\"><span>" + Title(id) +
            "</span></a></li>\n";
  }
  return text + "</ul>\n";
}

TEST_F(FanClubTest, PagesFetchedInOrderWithPartAndPageTexts) {
  // The start page serves for the page count. Its videos are fetched again through "toNew/1", so
  // 1001 and 1002 give one row each although both pages list them.
  fetcher.replies[start] = ArtistPage(1, 2, {"1001", "1002"});
  fetcher.replies[start + "toNew/1"] = ArtistPage(1, 2, {"1001", "1002"});
  fetcher.replies[start + "toNew/2"] = ArtistPage(2, 2, {"1003"});
  for (const char* id : {"1001", "1002", "1003"}) AddVideo(fetcher, id);
  ResolveFanClub(window, fetcher, Fresh(), kSite);
  const std::string done = std::string("status:") + kVideoDoneText;
  // Parts count the artist's pages, while the page texts count videos within the current part and
  // start again at 1: the second part, with one video, shows 1 of 1.
  EXPECT_EQ(window.Events(), (std::vector<std::string>{
                                 "status:" + std::string(kFanClubStartText),
                                 "fetch:" + start,
                                 "status:" + PartProgressText(1, 2),
                                 "fetch:" + start + "toNew/1",
                                 "status:" + PageProgressText(1, 2),
                                 "fetch:" + kService + "1001",
                                 "row:MV 1001",
                                 done,
                                 "status:" + PageProgressText(2, 2),
                                 "fetch:" + kService + "1002",
                                 "row:MV 1002",
                                 done,
                                 "status:" + PartProgressText(2, 2),
                                 "fetch:" + start + "toNew/2",
                                 "status:" + PageProgressText(1, 1),
                                 "fetch:" + kService + "1003",
                                 "row:MV 1003",
                                 done,
                                 "status:" + std::string(kFanClubDoneText),
                                 "beep",
                             }));
  EXPECT_EQ(PartProgressText(1, 3),
            "\xD5\xFD\xD4\xDA\xBD\xE2\xCE\xF6\xB5\xDA"
            "1\xB2\xBF\xB7\xD6/\xB9\xB2"
            "3\xB2\xBF\xB7\xD6");
  EXPECT_EQ(window.rows[2][kQualityColumn], "HD");
}

// The address is cut after its last slash: ".../a/b" keeps ".../a/", an address ending in a slash
// stays whole, and one without a slash leaves an empty prefix.
TEST_F(FanClubTest, PagePrefixDropsTheLastSegment) {
  const struct {
    std::string address, firstPage;
  } cases[] = {
      {"http://h/fanclub/mv-all/101/", "http://h/fanclub/mv-all/101/toNew/1"},
      {"http://h/fanclub/mv-all/a/b", "http://h/fanclub/mv-all/a/toNew/1"},
      {"fanclub", "toNew/1"},
  };
  for (const auto& c : cases) {
    FakeResultWindow w;
    FakePageFetcher f;
    w.urlBox = c.address;
    // A count of one page limits the run to a single list request, which is all that the
    // comparison below needs.
    f.replies[c.address] =
        "\xB9\xB2"
        "1\xD2\xB3";
    ResolveFanClub(w, f, Fresh(), kSite);
    EXPECT_EQ(f.Requests(), (std::vector<std::string>{c.address, c.firstPage}));
  }
}

TEST_F(FanClubTest, PageCountTexts) {
  const struct {
    std::string startPage;
    // Left empty where the status texts are not compared.
    std::vector<std::string> statuses;
    int pagesFetched;
  } cases[] = {
      {"<p>no pager</p>", {kFanClubStartText, kAddressInvalidText}, 0},
      {"\xB9\xB2\xD2\xB3", {kFanClubStartText, kAddressInvalidText}, 0},  // 共页: nothing between
      {"\xB9\xB2x\xD2\xB3", {kFanClubStartText, kFanClubDoneText}, 0},    // not a number: P is 0
      {"\xB9\xB2-2\xD2\xB3", {kFanClubStartText, kFanClubDoneText}, 0},
      {"\xB9\xB2-4294967295\xD2\xB3", {kFanClubStartText, kFanClubDoneText}, 0},  // no wrap-around to 1
      {"\xB9\xB2 \xA3\xB2\xD2\xB3", {}, 2},  // full-width 2
  };
  for (const auto& c : cases) {
    FakeResultWindow w;
    FakePageFetcher f;
    w.urlBox = start;
    f.replies[start] = c.startPage;
    ResolveFanClub(w, f, Fresh(), kSite);
    // The start page's own request is taken off, leaving the list pages.
    EXPECT_EQ(static_cast<int>(f.Requests().size()) - 1, c.pagesFetched) << c.startPage;
    if (!c.statuses.empty()) {
      EXPECT_EQ(w.StatusHistory(), c.statuses) << c.startPage;
    }
    // A run with a page count of 0 still ends with the done text and a beep; a start page from
    // which no count can be read ends with the invalid-address text and no beep.
    const bool beeped = w.Events().back() == "beep";
    EXPECT_EQ(beeped, w.LastStatus() != kAddressInvalidText);
  }
}

TEST_F(FanClubTest, EmptyPageFailsThatPageOnly) {
  window.autoExport = true;
  // Rows from before the run stay in the list. The run itself adds one row, so the export also
  // shows that the two-row minimum counts the whole list: 2 + 1 = 3.
  window.rows = {{"old1", "Q", "1MB", "u1"}, {"old2", "Q", "1MB", "u2"}};
  fetcher.replies[start] = ArtistPage(1, 2, {});
  fetcher.replies[start + "toNew/2"] = ArtistPage(2, 2, {"1003"});
  AddVideo(fetcher, "1003");
  ExportAfterRun(window, ResolveFanClub(window, fetcher, Fresh(), kSite));
  const auto texts = window.StatusHistory();
  EXPECT_EQ(texts[1], PartProgressText(1, 2));
  EXPECT_EQ(texts[2], kAddressInvalidText);
  EXPECT_EQ(texts[3], PartProgressText(2, 2));
  EXPECT_EQ(window.rows.size(), 3u);
  EXPECT_EQ(texts.back(), kExportDoneText) << "auto-export takes every row of the list";
  // Each row becomes one line of quality, dash, title and URL, ended by CR LF; the size column is
  // not written.
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(DateTimeText(window.now) + ".downlist")),
            "filename=Q-old1&fileurl=u1\r\nfilename=Q-old2&fileurl=u2\r\nfilename=HD-MV "
            "1003&fileurl=http://cdn.test/1003/2.mp4\r\n");
}

TEST_F(FanClubTest, OneRowPerLineAtMost) {
  std::string page =
      "\xB9\xB2"
      "1\xD2\xB3\n";
  // Two links on one line: the last one counts. Ids outside 3 to 8 characters do not match.
  page += "<a title=\"x\" href=\"/video/1001\"><b></b><a title=\"y\" href=\"/video/1002\"><b></b>\n";
  page += "<a title=\"z\" href=\"/video/12\"><b></b>\n";
  page += "<a title=\"z\" href=\"/video/123456789\"><b></b>\n";
  page += "<a title=\"z\" href=\"/video/12345678\"><b></b>\n";
  fetcher.replies[start] = page;
  fetcher.replies[start + "toNew/1"] = page;
  ResolveFanClub(window, fetcher, Fresh(), kSite);
  const auto requests = fetcher.Requests();
  // Skips the start page and "toNew/1". Of the four lines, the ids "12" (2 characters) and
  // "123456789" (9) drop out, while "12345678" is just within the limit.
  EXPECT_EQ(std::vector<std::string>(requests.begin() + 2, requests.end()),
            (std::vector<std::string>{kService + "1002", kService + "12345678"}));
}

}  // namespace
