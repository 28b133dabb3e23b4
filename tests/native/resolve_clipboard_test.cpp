// The clipboard run: lines of the clipboard text, its temporary file, the marker test and overlapping runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "output/download_list.h"
#include "resolve/clipboard_import.h"
#include "resolve/status_texts.h"
#include "resolve_fakes.h"

namespace {

// One video after the other: the order every run shows, whatever its threads.
const RunSettings kSite{"svc.test", "www.svc.test", 1};
const std::string kService = "http://svc.test/api/client/get-video-file-info?json=true&videoId=";
const std::string kPage = "http://www.svc.test/video/";

void AddVideo(FakePageFetcher& fetcher, const std::string& id) {
  fetcher.replies[kService + id] = ServiceReply(
      "MV " + id, {{"SD", "http://cdn.test/1.mp4", "1"}, {"HD", "http://cdn.test/" + id + ".mp4", "2097152"}});
}

std::vector<std::string> AskedIds(FakePageFetcher& fetcher) {
  std::vector<std::string> ids;
  for (const auto& url : fetcher.Requests()) ids.push_back(url.substr(kService.size()));
  return ids;
}

TEST(NextBatchLine, Lines) {
  const struct {
    std::string text;
    std::vector<std::string> lines;  // up to and including the first empty one
  } cases[] = {
      {"a\r\nb\r\nc", {"a", "b", "c", ""}},
      {"a\nb\n", {"a", "b", ""}},
      {"a\r\n\r\nc", {"a", ""}},
      {"a\rb\n", {"a\rb", ""}},  // a lone carriage return belongs to the line
      {"a\x1A"
       "b\nc",
       {"a", ""}},  // Ctrl-Z ends the line and the text
      {"\x1A"
       "a",
       {""}},
      {"", {""}},
      {"a  \r\n", {"a  ", ""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    size_t offset = 0;
    do {
      lines.push_back(NextBatchLine(c.text, offset));
    } while (!lines.back().empty() && lines.size() < 10);
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

struct ClipboardTest : ::testing::Test {
  FakeResultWindow window;
  FakePageFetcher fetcher{&window};
  void SetUp() override {
    for (const char* id : {"1", "2", "3"}) AddVideo(fetcher, id);
  }
};

TEST_F(ClipboardTest, ClipboardLists) {
  const struct {
    std::string clipboard;
    std::vector<std::string> ids;
    size_t newRows;
  } cases[] = {
      {kPage + "1\r\n" + kPage + "2\r\n" + kPage + "3", {"1", "2", "3"}, 3},
      {kPage + "1\r\n\r\n" + kPage + "3\r\n", {"1"}, 1},  // an empty line ends the run
      {kPage + "1\r\n" + kPage + "2\r\n" + kPage + "3\r\n", {"1", "2", "3"}, 3},
      {kPage + "1\n" + kPage + "2\n", {"1", "2"}, 2},
      {kPage + "1\x1A\r\n" + kPage + "2", {"1"}, 1},
      {kPage + "1  \r\n", {"1%20%20"}, 0},                   // spaces after the address stay part of the id
      {kPage + "1\r\nhttp://other/x/2\r\n", {"1", "2"}, 2},  // the marker is tested once, on the whole text
  };
  for (const auto& c : cases) {
    FakeResultWindow w;
    FakePageFetcher f;
    for (const char* id : {"1", "2", "3"}) AddVideo(f, id);
    w.clipboard = c.clipboard;
    w.rows = {{"kept", "Q", "1MB", "u"}};
    ImportFromClipboard(w, f, Fresh(), kSite);
    EXPECT_EQ(AskedIds(f), c.ids) << c.clipboard;
    EXPECT_EQ(w.rows.size(), 1 + c.newRows) << "rows are added after the old ones";
    EXPECT_EQ(w.rows[0][kTitleColumn], "kept");
    const auto texts = w.StatusHistory();
    EXPECT_EQ(texts.back(), kBatchDoneText);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(kBatchProgressText)),
              static_cast<long>(c.ids.size() + 1));
    EXPECT_EQ(w.Events().back(), "beep");
    EXPECT_TRUE(w.FilesIn("run").empty()) << "the temporary file is gone";
  }
}

TEST_F(ClipboardTest, TextWithoutMarkerWritesNothing) {
  for (const std::string& text :
       {std::string(), std::string("http://www.svc.test/playlist/1"), std::string("HTTP://WWW.SVC.TEST/VIDEO/1")}) {
    FakeResultWindow w;
    FakePageFetcher f;
    w.clipboard = text;
    ImportFromClipboard(w, f, Fresh(), kSite);
    EXPECT_EQ(w.Events(), std::vector<std::string>{"status:" + std::string(kPageAddressInvalidText)}) << text;
    EXPECT_TRUE(w.FilesIn("run").empty());
  }
}

TEST_F(ClipboardTest, TemporaryFileHoldsTheClipboardBytesDuringTheRun) {
  window.clipboard = kPage + "1\r\n" + kPage + "2\r\n";
  std::vector<std::string> seen;
  fetcher.onFetch = [&](const std::string&) {
    for (const auto& name : window.FilesIn("run")) {
      seen.push_back(name + "=" + FakeResultWindow::ReadFile(window.folder + "/run/" + name));
    }
  };
  ImportFromClipboard(window, fetcher, Fresh(), kSite);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0].substr(seen[0].find('=') + 1), window.clipboard);
  EXPECT_EQ(seen[0].rfind("temp", 0), 0u);
  EXPECT_EQ(seen[0].substr(seen[0].find('=') - 4, 4), ".dat");
}

// Mended: the name was checked and then created over whatever had appeared there meanwhile. Now a file another
// program creates under the chosen name at the last moment stays as it was, and the run takes another name.
TEST_F(ClipboardTest, NameTakenAtTheLastMomentIsLeftAlone) {
  window.clipboard = kPage + "1\r\n" + kPage + "2\r\n";
  std::string taken;
  window.beforeCreate = [&](const std::string& local) {
    if (!taken.empty()) return;
    taken = local;
    std::ofstream(local, std::ios::binary) << "another program's file";
  };
  ImportFromClipboard(window, fetcher, Fresh(), kSite);
  EXPECT_EQ(AskedIds(fetcher), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(window.LastStatus(), kBatchDoneText);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(FakeResultWindow::ReadFile(taken), "another program's file");
  EXPECT_EQ(window.FilesIn("run").size(), 1u) << "only the other program's file is left";
}

TEST_F(ClipboardTest, UnwritableRunDirectoryShowsTheBoxAndEndsTheProgram) {
  window.clipboard = kPage + "1\r\n";
  window.writesFail = true;
  ImportFromClipboard(window, fetcher, Fresh(), kSite);
  EXPECT_EQ(window.Events(), (std::vector<std::string>{
                                 "infobox:" + std::string(kNoticeTitle) + ":" + kNoWriteAccessText,
                                 "end-program",
                             }));
  EXPECT_TRUE(fetcher.Requests().empty());
}

TEST_F(ClipboardTest, AutoExportAtTheEnd) {
  window.autoExport = true;
  window.clipboard = kPage + "1\r\n" + kPage + "2\r\n";
  ExportAfterRun(window, ImportFromClipboard(window, fetcher, Fresh(), kSite));
  EXPECT_EQ(window.LastStatus(), kExportDoneText);
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(DateTimeText(window.now) + ".downlist")),
            "filename=HD-MV 1&fileurl=http://cdn.test/1.mp4\r\nfilename=HD-MV 2&fileurl=http://cdn.test/2.mp4\r\n");
}

// Mended: two clipboard runs at once each keep their own list. With one shared file the second run
// overwrote the first run's list and deleted it under it.
TEST_F(ClipboardTest, OverlappingRunsKeepTheirOwnLists) {
  window.clipboardScript = {kPage + "1\r\n" + kPage + "2\r\n", kPage + "3\r\n"};
  std::string firstRunsFile;
  bool secondStarted = false;
  fetcher.onFetch = [&](const std::string& url) {
    if (url != kService + "1" || secondStarted) return;
    secondStarted = true;
    const auto names = window.FilesIn("run");
    ASSERT_EQ(names.size(), 1u);
    firstRunsFile = window.folder + "/run/" + names[0];
    ImportFromClipboard(window, fetcher, Fresh(), kSite);  // the second run, start to end, inside the first
    EXPECT_EQ(FakeResultWindow::ReadFile(firstRunsFile), kPage + "1\r\n" + kPage + "2\r\n");
  };
  ImportFromClipboard(window, fetcher, Fresh(), kSite);
  EXPECT_EQ(AskedIds(fetcher), (std::vector<std::string>{"1", "3", "2"}));
  EXPECT_TRUE(window.FilesIn("run").empty());
}

TEST_F(ClipboardTest, ParallelRunsOnThreads) {
  FakeResultWindow shared;
  FakePageFetcher f;
  std::string text;
  for (int i = 1; i <= 20; ++i) {
    AddVideo(f, std::to_string(i));
    text += kPage + std::to_string(i) + "\r\n";
  }
  shared.clipboard = text;
  std::thread a([&] { ImportFromClipboard(shared, f, Fresh(), kSite); });
  std::thread b([&] { ImportFromClipboard(shared, f, Fresh(), kSite); });
  a.join();
  b.join();
  EXPECT_EQ(shared.rows.size(), 40u);
  EXPECT_TRUE(shared.FilesIn("run").empty());
}

}  // namespace
