// The ".downlist" export: its name, its exact bytes, and the mended failure and overwrite cases.
#include <gtest/gtest.h>

#include <thread>

#include "output/download_list.h"
#include "resolve_fakes.h"

namespace {

const std::string kNian = "\xC4\xEA", kYue = "\xD4\xC2", kRi = "\xC8\xD5";
const std::string kShi = "\xCA\xB1", kFen = "\xB7\xD6", kMiao = "\xC3\xEB";

TEST(DateTimeText, LeavesOutTrailingZeroParts) {
  const struct {
    ResultWindow::LocalTime time;
    std::string text;
  } cases[] = {
      {{2020, 5, 3, 12, 30, 45}, "2020" + kNian + "5" + kYue + "3" + kRi + "12" + kShi + "30" + kFen + "45" + kMiao},
      {{2020, 5, 3, 12, 30, 0}, "2020" + kNian + "5" + kYue + "3" + kRi + "12" + kShi + "30" + kFen},
      {{2020, 5, 3, 0, 0, 0}, "2020" + kNian + "5" + kYue + "3" + kRi},
      {{2020, 5, 3, 9, 5, 0}, "2020" + kNian + "5" + kYue + "3" + kRi + "9" + kShi + "5" + kFen},
      {{2020, 5, 3, 9, 0, 0}, "2020" + kNian + "5" + kYue + "3" + kRi + "9" + kShi},
      {{2020, 5, 3, 0, 0, 7}, "2020" + kNian + "5" + kYue + "3" + kRi + "0" + kShi + "0" + kFen + "7" + kMiao},
      {{2021, 12, 31, 23, 59, 59},
       "2021" + kNian + "12" + kYue + "31" + kRi + "23" + kShi + "59" + kFen + "59" + kMiao},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeText(c.time), c.text);
}

struct ExportTest : ::testing::Test {
  FakeResultWindow window;
  std::string Name() { return DateTimeText(window.now) + ".downlist"; }
};

TEST_F(ExportTest, ExactBytes) {
  const std::string title = "\xD3\xEA\xD2\xB9 & \xB3\xBF\xB9\xE2";  // 雨夜 & 晨光
  window.rows = {{"T1", "Q1", "1MB", "U1"},
                 {title, "\xB8\xDF\xC7\xE5", "12MB", "http://h/a?b=1&c=2"},
                 {"x/y\r\nfilename=z&fileurl=http://e/v.mp4", "Q3", "1MB", "U3"}};
  ExportDownloadList(window);
  // A title can no longer add an entry of its own: the file name is made safe.
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(Name())),
            "filename=Q1-T1&fileurl=U1\r\n"
            "filename=\xB8\xDF\xC7\xE5-\xD3\xEA\xD2\xB9 & \xB3\xBF\xB9\xE2&fileurl=http://h/a?b=1&c=2\r\n"
            "filename=Q3-x_y__filename=z_fileurl=http___e_v.mp4&fileurl=U3\r\n");
  EXPECT_EQ(window.StatusHistory(), std::vector<std::string>{kExportDoneText});
  EXPECT_EQ(window.FilesIn("cwd"), std::vector<std::string>{Name()});
}

TEST_F(ExportTest, FewerThanTwoRowsDoNothing) {
  for (int rows : {0, 1}) {
    FakeResultWindow w;
    for (int i = 0; i < rows; ++i) w.rows.push_back({"T", "Q", "1MB", "U"});
    ExportDownloadList(w);
    EXPECT_TRUE(w.FilesIn("cwd").empty());
    EXPECT_TRUE(w.Events().empty());
  }
}

// Mended: a file that cannot be written is reported as such.
TEST_F(ExportTest, FailedWriteSaysSo) {
  window.rows = {{"T1", "Q1", "1MB", "U1"}, {"T2", "Q2", "1MB", "U2"}};
  window.writesFail = true;
  ExportDownloadList(window);
  EXPECT_EQ(window.StatusHistory(), std::vector<std::string>{kExportFailedText});
  EXPECT_TRUE(window.FilesIn("cwd").empty());
}

// Mended: exports within the same second keep every earlier file.
TEST_F(ExportTest, SameSecondGetsNumberedNames) {
  window.rows = {{"T1", "Q1", "1MB", "U1"}, {"T2", "Q2", "1MB", "U2"}};
  const std::string stem = DateTimeText(window.now);
  for (int i = 0; i < 3; ++i) {
    window.rows[0][kTitleColumn] = "run" + std::to_string(i);
    ExportDownloadList(window);
  }
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(stem + ".downlist")).substr(0, 22), "filename=Q1-run0&fileu");
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(stem + " (2).downlist")).substr(0, 22), "filename=Q1-run1&fileu");
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(stem + " (3).downlist")).substr(0, 22), "filename=Q1-run2&fileu");
  EXPECT_EQ(window.StatusHistory(), std::vector<std::string>(3, kExportDoneText));
}

// Mended: a file that appears under the chosen name just before the export creates it (another program, a
// second Lumora) is left as it is, and the export takes the next name.
TEST_F(ExportTest, NameTakenAtTheLastMomentIsLeftAlone) {
  window.rows = {{"T1", "Q1", "1MB", "U1"}, {"T2", "Q2", "1MB", "U2"}};
  const std::string stem = DateTimeText(window.now);
  window.beforeCreate = [&](const std::string& path) {
    if (path == window.CwdPath(stem + ".downlist")) std::ofstream(path, std::ios::binary) << "theirs";
  };
  ExportDownloadList(window);
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(stem + ".downlist")), "theirs");
  EXPECT_EQ(FakeResultWindow::ReadFile(window.CwdPath(stem + " (2).downlist")).substr(0, 22), "filename=Q1-T1&fileurl");
  EXPECT_EQ(window.StatusHistory(), std::vector<std::string>{kExportDoneText});
}

TEST_F(ExportTest, ConcurrentExportsNeverShareAName) {
  window.rows = {{"T1", "Q1", "1MB", "U1"}, {"T2", "Q2", "1MB", "U2"}};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { ExportDownloadList(window); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(window.FilesIn("cwd").size(), 4u);
}

}  // namespace
