// The POSIX download folder on real files in a temporary folder: moves that never replace, appends, names in the
// program's text, and one whole resumed download.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "download/download_engine.h"
#include "download/download_folder.h"
#include "download_fakes.h"

namespace {

namespace fs = std::filesystem;

struct PosixFolderTest : ::testing::Test {
  std::string path;
  std::unique_ptr<DownloadFolder> folder;

  PosixFolderTest() {
    char pattern[] = "/tmp/lumora-downloads-XXXXXX";
    path = mkdtemp(pattern);
    folder = OpenDownloadFolder(path);
  }
  ~PosixFolderTest() override {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PosixFolderTest, MoveNeverReplaces) {
  Write("a.part", "new");
  Write("a.mp4", "old");
  EXPECT_EQ(folder->MoveWithoutReplacing("a.part", "a.mp4"), MoveResult::kTaken);
  EXPECT_EQ(Read("a.mp4"), "old");
  EXPECT_EQ(Read("a.part"), "new");
  EXPECT_EQ(folder->MoveWithoutReplacing("a.part", "a (2).mp4"), MoveResult::kMoved);
  EXPECT_EQ(Read("a (2).mp4"), "new");
  EXPECT_FALSE(fs::exists(path + "/a.part"));
  EXPECT_EQ(folder->MoveWithoutReplacing("gone.part", "b.mp4"), MoveResult::kFailed);
}

TEST_F(PosixFolderTest, SizesAppendsAndSmallTexts) {
  EXPECT_EQ(folder->SizeOf("none"), -1);
  fs::create_directory(path + "/dir");
  EXPECT_EQ(folder->SizeOf("dir"), -1);
  {
    auto sink = folder->Open("f.part", true);
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink->Write("abc", 3), WriteResult::kWritten);
  }
  {
    auto sink = folder->Open("f.part", true);
    EXPECT_EQ(sink->Write("de", 2), WriteResult::kWritten);
  }
  EXPECT_EQ(Read("f.part"), "abcde");
  EXPECT_EQ(folder->SizeOf("f.part"), 5);
  folder->Open("f.part", false);
  EXPECT_EQ(folder->SizeOf("f.part"), 0);
  EXPECT_TRUE(folder->WriteText("f.part.info", "etag x\n"));
  EXPECT_EQ(folder->ReadText("f.part.info"), "etag x\n");
  folder->Remove("f.part.info");
  EXPECT_EQ(folder->ReadText("f.part.info"), "");
}

TEST_F(PosixFolderTest, NamesInTheProgramsTextAreUtf8OnDisk) {
  const std::string gbkName = "\xD6\xD0\xCE\xC4.mp4";  // 中文.mp4 in GBK
  auto sink = folder->Open(gbkName, false);
  ASSERT_TRUE(sink);
  sink->Write("x", 1);
  sink.reset();
  EXPECT_TRUE(fs::exists(path + "/\xE4\xB8\xAD\xE6\x96\x87.mp4"));
  EXPECT_EQ(folder->SizeOf(gbkName), 1);
}

TEST_F(PosixFolderTest, FolderThatCannotBeWrittenRefuses) {
  Write("plain", "a file, not a folder");
  for (const std::string& where : {path + "/missing", path + "/plain"}) {
    SCOPED_TRACE(where);
    const std::unique_ptr<DownloadFolder> bad = OpenDownloadFolder(where);
    EXPECT_EQ(bad->Open("f.part", false), nullptr);
    EXPECT_FALSE(bad->WriteText("f.part.info", "x"));
    EXPECT_EQ(bad->SizeOf("f.part"), -1);
  }
}

TEST_F(PosixFolderTest, DownloadResumesFromARealPartAndKeepsTheTakenName) {
  const std::string body = PatternBytes(1000, 3);
  Write("Q-a.mp4", "someone else's");
  Write("Q-a (2).mp4.part", body.substr(0, 600));
  ScriptedTransfer transfer;
  transfer.chunkSize = 64;
  transfer.Serve("http://v/a.mp4", body);
  RecordingSleeper sleeper;
  DownloadEngine engine(transfer, *folder, sleeper, DownloadSettings());
  ListRow row;
  row.title = "a";
  row.quality = "Q";
  row.url = "http://v/a.mp4";
  row.bytes = 1000;
  engine.Add(row);
  engine.Start();
  engine.EndOfRows();
  engine.Join();
  EXPECT_EQ(engine.Progress().files[0].state, DownloadState::kDone);
  EXPECT_EQ(transfer.Requests(), std::vector<std::string>{"http://v/a.mp4@600"});
  EXPECT_EQ(Read("Q-a (2).mp4"), body);
  EXPECT_EQ(Read("Q-a.mp4"), "someone else's");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Q-a (2).mp4", "Q-a.mp4"}));
}

}  // namespace
