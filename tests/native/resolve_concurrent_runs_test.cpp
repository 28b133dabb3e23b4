// Runs that ask about many videos at once: whatever order the replies come back in, the window sees exactly
// what a one-after-the-other run shows; a cancelled run adds nothing more; a throw from a fetch or an observer
// ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <new>
#include <stdexcept>
#include <thread>

#include "output/download_list.h"
#include "resolve/clipboard_import.h"
#include "resolve/fan_club.h"
#include "resolve/playlist.h"
#include "resolve/run_cancel.h"
#include "resolve/status_texts.h"
#include "resolve/video_info.h"
#include "resolve/video_observer.h"
#include "resolve_fakes.h"

namespace {

const std::string kService = "http://svc.test/api/client/get-video-file-info?json=true&videoId=";
const std::string kVideoPage = "http://www.svc.test/video/";
const std::string kPlaylist = "http://www.svc.test/playlist/7";
const std::string kArtist = "http://www.svc.test/fanclub/mv-all/5/";

RunSettings Site(int threads, RunCancel* cancel = nullptr) {
  RunSettings settings{"svc.test", "www.svc.test", threads};
  settings.cancel = cancel;
  return settings;
}

// A fetcher whose service replies come back out of order: later videos of a list are answered sooner, and
// every fifth video is unknown to the service.
struct ScrambledSite {
  FakePageFetcher fetcher;
  std::vector<std::string> ids;

  explicit ScrambledSite(int videos) {
    for (int i = 1; i <= videos; ++i) {
      const std::string id = std::to_string(5000 + i);
      ids.push_back(id);
      fetcher.replies[kService + id] =
          i % 5 == 0 ? "{\"status\":\"error\"}"
                     : ServiceReply("MV " + id, {{"SD", "http://cdn.test/" + id + "/1.mp4", "1048576"},
                                                 {"HD", "http://cdn.test/" + id + "/2.mp4", std::to_string(i)}});
    }
    fetcher.onFetch = [](const std::string& url) {
      if (url.rfind(kService, 0) != 0) return;
      const int n = std::stoi(url.substr(kService.size())) - 5000;
      std::this_thread::sleep_for(std::chrono::microseconds(200 * ((7 - n % 8) + (n % 3))));
    };
  }

  std::string PlaylistPage() const {
    std::string page;
    for (size_t i = 0; i < ids.size(); ++i) {
      page += "<li data-index=\"" + std::to_string(i + 1) + "\" data-id=" + ids[i] + ">\n";
    }
    return page;
  }

  // An artist list of `pages` pages sharing the ids out between them.
  void AddArtist(int pages) {
    const size_t perPage = (ids.size() + static_cast<size_t>(pages) - 1) / static_cast<size_t>(pages);
    for (int k = 1; k <= pages; ++k) {
      std::string page = "\xB5\xDA" + std::to_string(k) + "\xD2\xB3 \xB9\xB2" + std::to_string(pages) + "\xD2\xB3\n";
      for (size_t i = (k - 1) * perPage; i < std::min(ids.size(), k * perPage); ++i) {
        page += "<a title=\"MV\" href=\"/video/" + ids[i] + "\"><b></b>\n";
      }
      fetcher.replies[kArtist + "toNew/" + std::to_string(k)] = page;
      if (k == 1) fetcher.replies[kArtist] = page;
    }
  }

  std::string ClipboardList() const {
    std::string text;
    for (const auto& id : ids) text += kVideoPage + id + "\r\n";
    return text;
  }
};

// What the user sees of a run: status texts and rows in order, the rows' cells, the remembered addresses.
struct Seen {
  std::vector<std::string> events;
  std::vector<FakeResultWindow::Row> rows;
  std::vector<std::string> history;
  bool finished = false;
  bool operator==(const Seen& o) const {
    return events == o.events && rows == o.rows && history == o.history && finished == o.finished;
  }
};

enum class Kind { kPlaylistRun, kFanClubRun, kClipboardRun, kSingleVideoRun };

// The run of `kind` over the site's videos (an artist of three pages; a single video: the first); whether it got
// to its end.
bool RunOn(Kind kind, ScrambledSite& site, FakeResultWindow& window, const RunSettings& settings) {
  switch (kind) {
    case Kind::kPlaylistRun:
      window.urlBox = kPlaylist;
      site.fetcher.replies[kPlaylist] = site.PlaylistPage();
      return ResolvePlaylist(window, site.fetcher, Fresh(), settings);
    case Kind::kFanClubRun:
      window.urlBox = kArtist;
      site.AddArtist(3);
      return ResolveFanClub(window, site.fetcher, Fresh(), settings);
    case Kind::kClipboardRun:
      window.clipboard = site.ClipboardList();
      return ImportFromClipboard(window, site.fetcher, Fresh(), settings);
    case Kind::kSingleVideoRun:
      window.urlBox = kVideoPage + site.ids.front();
      ResolveSingleVideo(window, site.fetcher, Fresh(), settings);
      return !window.Events().empty() && window.Events().back() == "beep";
  }
  return false;
}

Seen RunWith(Kind kind, int threads, int videos) {
  ScrambledSite site(videos);
  FakeResultWindow window;
  window.history = {"older address"};
  Seen seen;
  seen.finished = RunOn(kind, site, window, Site(threads));
  seen.events = window.Events();
  seen.rows = window.rows;
  seen.history = window.history;
  return seen;
}

TEST(ConcurrentRuns, ScrambledRepliesGiveTheOneAfterTheOtherResult) {
  for (Kind kind : {Kind::kPlaylistRun, Kind::kFanClubRun, Kind::kClipboardRun}) {
    const Seen reference = RunWith(kind, 1, 40);
    ASSERT_TRUE(reference.finished);
    ASSERT_EQ(reference.rows.size(), 32u) << "every fifth video fails";
    for (int threads : {2, 8, 32}) {
      EXPECT_EQ(RunWith(kind, threads, 40), reference)
          << "kind " << static_cast<int>(kind) << ", threads " << threads;
    }
  }
}

TEST(ConcurrentRuns, ManyRequestsAreInFlightAtOnce) {
  ScrambledSite site(64);
  std::atomic<int> inFlight{0}, most{0};
  site.fetcher.onFetch = [&](const std::string&) {
    const int now = ++inFlight;
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --inFlight;
  };
  FakeResultWindow window;
  window.urlBox = kPlaylist;
  site.fetcher.replies[kPlaylist] = site.PlaylistPage();
  ASSERT_TRUE(ResolvePlaylist(window, site.fetcher, Fresh(), Site(8)));
  EXPECT_EQ(most, 8);
  EXPECT_EQ(window.rows.size(), 52u);
}

// The window takes a video's rows and texts in one step of its own, several ready videos in one step but never
// more than eight: nothing of the user's comes between them, and the window stays free between steps.
TEST(ConcurrentRuns, VideosReachTheWindowInStepsOfAtMostEight) {
  struct StepWindow : FakeResultWindow {
    int depth = 0;
    int outside = 0;  // a video's rows or end text given outside any step
    std::vector<int> videosPerStep;
    void InOneStep(const std::function<void()>& steps) override {
      ++depth;
      videosPerStep.push_back(0);
      steps();
      --depth;
    }
    void AppendRows(const std::vector<VideoRow>& newRows) override {
      if (depth == 0) ++outside;
      FakeResultWindow::AppendRows(newRows);
    }
    void ShowStatus(const std::string& text) override {
      if (text == kVideoDoneText || text == kVideoFailedText) {
        if (depth == 0) ++outside;
        if (depth > 0) ++videosPerStep.back();
      }
      FakeResultWindow::ShowStatus(text);
    }
  };
  for (int threads : {1, 8}) {
    ScrambledSite site(40);
    StepWindow window;
    window.urlBox = kPlaylist;
    site.fetcher.replies[kPlaylist] = site.PlaylistPage();
    ASSERT_TRUE(ResolvePlaylist(window, site.fetcher, Fresh(), Site(threads)));
    EXPECT_EQ(window.outside, 0) << "threads " << threads;
    int videos = 0;
    for (int n : window.videosPerStep) {
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 8);
      videos += n;
    }
    EXPECT_EQ(videos, 40) << "threads " << threads;
  }
}

// The cancel comes from the window's side at a row, as Esc or a new run would; nothing reaches the window after
// that step, and the run reports that it did not get to its end.
TEST(ConcurrentRuns, CancelledRunAddsNothingMore) {
  for (int threads : {1, 8}) {
    for (Kind kind : {Kind::kPlaylistRun, Kind::kClipboardRun}) {
      ScrambledSite site(40);
      FakeResultWindow window;
      window.autoExport = true;
      RunCancel cancel;
      bool abandoned = false;
      cancel.OnCancel([&] { abandoned = true; });
      size_t eventsAtCancel = 0, requestsAtCancel = 0;
      window.onEvent = [&](const std::string& event) {
        if (event == "row:MV 5003" && !cancel.Cancelled()) {
          cancel.Cancel();
          eventsAtCancel = window.Events().size();
          requestsAtCancel = site.fetcher.Requests().size();
        }
      };
      const bool finished = RunOn(kind, site, window, Site(threads, &cancel));
      ExportAfterRun(window, finished);
      EXPECT_FALSE(finished);
      EXPECT_TRUE(abandoned);
      auto events = window.Events();
      // The step under way when the cancel came (the row's own status text) may still end.
      ASSERT_GE(events.size(), eventsAtCancel);
      EXPECT_LE(events.size(), eventsAtCancel + 1) << "threads " << threads;
      EXPECT_EQ(window.rows.size(), 3u);
      EXPECT_NE(events.back(), "beep");
      EXPECT_TRUE(window.FilesIn("cwd").empty()) << "no auto-export";
      EXPECT_TRUE(window.FilesIn("run").empty()) << "no temporary file left";
      EXPECT_LE(site.fetcher.Requests().size(), requestsAtCancel + static_cast<size_t>(threads))
          << "no new request after the cancel, only those already under way";
    }
  }
}

// What throws at one video, the fetch of its reply or the observer told of it, ends the run there: the helper
// threads are stopped and joined, the run's failure text comes last, nothing of a later video reaches the window
// or the observer, and the program goes on.
TEST(ConcurrentRuns, ThrowAtAVideoEndsTheRunWithItsFailureText) {
  enum class Thrower { kFetcher, kObserver };
  struct ThrowingObserver : VideoObserver {
    std::string at;  // none: only listens
    std::vector<std::string> heard;
    void OnVideo(const VideoDelivery& delivery) override {
      heard.push_back(delivery.videoId);
      if (delivery.videoId == at) throw std::runtime_error("observer failed");
    }
  };
  const struct {
    Kind kind;
    Thrower thrower;
    const char* failureText;
  } cases[] = {{Kind::kPlaylistRun, Thrower::kFetcher, kAddressInvalidText},
               {Kind::kPlaylistRun, Thrower::kObserver, kAddressInvalidText},
               {Kind::kFanClubRun, Thrower::kFetcher, kAddressInvalidText},
               {Kind::kFanClubRun, Thrower::kObserver, kAddressInvalidText},
               {Kind::kClipboardRun, Thrower::kFetcher, kPageAddressInvalidText},
               {Kind::kClipboardRun, Thrower::kObserver, kPageAddressInvalidText},
               {Kind::kSingleVideoRun, Thrower::kFetcher, kVideoFailedText},
               {Kind::kSingleVideoRun, Thrower::kObserver, kVideoFailedText}};
  constexpr int kVideos = 30;
  for (const auto& c : cases) {
    // The twelfth video of a list (on the artist's second page), the only one of a single-video run.
    const size_t at = c.kind == Kind::kSingleVideoRun ? 0 : 11;
    const std::vector<std::string> reference = RunWith(c.kind, 1, kVideos).events;
    for (int threads : {1, 2, 8}) {
      const std::string where = "kind " + std::to_string(static_cast<int>(c.kind)) + ", thrower " +
                                std::to_string(static_cast<int>(c.thrower)) + ", threads " + std::to_string(threads);
      ScrambledSite site(kVideos);
      const std::string chosen = site.ids[at];
      const auto firstRow =
          static_cast<size_t>(std::find(reference.begin(), reference.end(), "row:MV " + chosen) - reference.begin());
      const auto lastRow = static_cast<size_t>(
          std::find(reference.rbegin(), reference.rend(), "row:MV " + chosen).base() - reference.begin() - 1);
      ASSERT_LT(lastRow + 1, reference.size());
      ThrowingObserver observer;
      if (c.thrower == Thrower::kObserver) observer.at = chosen;
      if (c.thrower == Thrower::kFetcher) {
        site.fetcher.onFetch = [scramble = site.fetcher.onFetch, url = kService + chosen](const std::string& asked) {
          scramble(asked);
          if (asked == url) throw std::bad_alloc();
        };
      }
      FakeResultWindow window;
      RunSettings settings = Site(threads);
      settings.observer = &observer;

      EXPECT_FALSE(RunOn(c.kind, site, window, settings)) << where;

      std::vector<std::string> events = window.Events();
      ASSERT_FALSE(events.empty()) << where;
      EXPECT_EQ(events.back(), "status:" + std::string(c.failureText)) << where;
      events.pop_back();
      // Before the failure text, what the run without the throw shows up to the chosen video: its rows and end
      // text when the observer threw, nothing of it when its fetch did.
      ASSERT_LE(events.size(), reference.size()) << where;
      EXPECT_TRUE(std::equal(events.begin(), events.end(), reference.begin())) << where;
      if (c.thrower == Thrower::kObserver) {
        EXPECT_EQ(events.size(), lastRow + 2) << where;
      } else if (threads == 1) {
        EXPECT_EQ(events.size(), firstRow) << where;
      } else {
        EXPECT_LE(events.size(), firstRow) << where;
      }
      const size_t heardAtMost = c.thrower == Thrower::kObserver ? at + 1 : at;
      ASSERT_LE(observer.heard.size(), heardAtMost) << where;
      EXPECT_TRUE(std::equal(observer.heard.begin(), observer.heard.end(), site.ids.begin())) << where;
      if (c.thrower == Thrower::kObserver) {
        EXPECT_EQ(observer.heard.size(), heardAtMost) << where;
      }
      EXPECT_TRUE(window.FilesIn("run").empty()) << where;
    }
  }
}

TEST(ConcurrentRuns, ObserverHearsEveryVideoInOrder) {
  struct Recorder : VideoObserver {
    std::vector<std::string> heard;
    void OnVideo(const VideoDelivery& d) override {
      heard.push_back(std::to_string(d.index) + "/" + std::to_string(d.count) + " " + d.videoId +
                      (d.ok ? " ok " + std::to_string(d.rows.size()) + " " + std::to_string(d.rows[0].bytes) : " failed"));
    }
  } recorder;
  ScrambledSite site(5);
  FakeResultWindow window;
  window.urlBox = kPlaylist;
  site.fetcher.replies[kPlaylist] = site.PlaylistPage();
  RunSettings settings = Site(4);
  settings.observer = &recorder;
  settings.qualities = QualityChoice::kAll;
  ASSERT_TRUE(ResolvePlaylist(window, site.fetcher, Fresh(), settings));
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"1/5 5001 ok 2 1048576", "2/5 5002 ok 2 1048576",
                                                      "3/5 5003 ok 2 1048576", "4/5 5004 ok 2 1048576",
                                                      "5/5 5005 failed"}));
  EXPECT_EQ(window.rows.size(), 8u) << "every quality level when asked for all";
}

// A page that claims more parts than any artist has cannot keep a run going for ever.
TEST(FanClubBound, PageCountIsBounded) {
  for (const std::string count : {"999999999", "2147483647"}) {
    FakeResultWindow window;
    FakePageFetcher fetcher;
    window.urlBox = kArtist;
    fetcher.replies[kArtist] = "\xB9\xB2" + count + "\xD2\xB3";
    EXPECT_TRUE(ResolveFanClub(window, fetcher, Fresh(), Site(1)));
    EXPECT_EQ(fetcher.Requests().size(), 1u + kMaxFanClubPages) << count;
    EXPECT_EQ(window.StatusHistory()[1], PartProgressText(1, kMaxFanClubPages));
    EXPECT_EQ(window.LastStatus(), kFanClubDoneText);
  }
}

}  // namespace
