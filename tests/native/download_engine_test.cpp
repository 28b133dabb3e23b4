// The download engine against a scripted server and a folder in memory: resume, size checks, names, retries,
// write failures, cancel, and rows taken in list order several at a time.
#include "download/download_engine.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "download/content_range.h"
#include "download/download_address.h"
#include "download/part_record.h"
#include "web/gb18030.h"
#include "download_fakes.h"

namespace {

const std::string kUrl = "http://v/media/1/1.mp4";
const std::string kName = "Q-a.mp4";  // the name every list gives the row of Row()
const std::string kPart = "Q-a.mp4.part";
const std::string kRecord = "Q-a.mp4.part.info";
const std::string kBody = PatternBytes(20);

ListRow Row(int64_t bytes = 20, const std::string& title = "a", const std::string& url = kUrl) {
  ListRow row;
  row.title = title;
  row.quality = "Q";
  row.url = url;
  row.bytes = bytes;
  return row;
}

std::string Record(const std::string& etag, int64_t total) { return PartRecordText({etag, total}); }

TEST(ContentRangeHeader, ReadsRangesAndRejectsTheRest) {
  const struct {
    const char* value;
    int64_t first, last, total;
  } cases[] = {
      {"bytes 0-99/1000", 0, 99, 1000},
      {"bytes 100-999/1000", 100, 999, 1000},
      {"bytes */1000", -1, -1, 1000},
      {"bytes 0-2576980377/2576980378", 0, 2576980377, 2576980378},
      {"bytes 5-4/10", -1, -1, -1},   // last before first
      {"bytes 0-10/10", -1, -1, -1},  // past the end
      {"bytes 0-9/*", -1, -1, -1},    // unknown total is no help to a resume
      {"items 0-9/10", -1, -1, -1},
      {"bytes 0-9/10x", -1, -1, -1},
      {"", -1, -1, -1},
      {"bytes 0-99999999999999999999/1", -1, -1, -1},
  };
  for (const auto& c : cases) {
    const ContentRange range = ParseContentRange(c.value);
    EXPECT_EQ(range.first, c.first) << c.value;
    EXPECT_EQ(range.last, c.last) << c.value;
    EXPECT_EQ(range.total, c.total) << c.value;
  }
}

TEST(PartRecordText, RoundTripsAndSurvivesDamage) {
  const PartRecord back = ParsePartRecord(PartRecordText({"\"abc\"", 12345678}));
  EXPECT_EQ(back.etag, "\"abc\"");
  EXPECT_EQ(back.total, 12345678);
  for (const char* damaged : {"", "total x\n", "etag\n", "total -5\n"}) {
    EXPECT_EQ(ParsePartRecord(damaged).total, -1) << damaged;
  }
}

TEST(DownloadAddressOfARow, DecodesEscapesAndEncodesWhatHttpCannotCarry) {
  const struct {
    std::string url, sent;
  } cases[] = {
      {"http://v/a.mp4?x=1&y=%20", "http://v/a.mp4?x=1&y=%20"},
      {"http:\\/\\/v\\/a.mp4", "http://v/a.mp4"},
      {Gb18030FromCodePoints(U"http://v/\uD55C.mp4"), "http://v/%ED%95%9C.mp4"},
      {Gb18030FromCodePoints(U"http://v/caf\u00E9 1.mp4"), "http://v/caf%C3%A9%201.mp4"},
      {"http://v/a\tb", "http://v/a%20b"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadAddress(c.url), c.sent) << c.url;
}

struct DownloadTest : ::testing::Test {
  std::unique_ptr<ScriptedTransfer> transfer = std::make_unique<ScriptedTransfer>();
  std::unique_ptr<MemoryFolder> folder = std::make_unique<MemoryFolder>();
  RecordingSleeper sleeper;
  DownloadSettings settings;

  // A new server and folder for the next case of a table.
  void Fresh() {
    transfer = std::make_unique<ScriptedTransfer>();
    folder = std::make_unique<MemoryFolder>();
  }

  DownloadProgress Run(const std::vector<ListRow>& rows) {
    DownloadEngine engine(*transfer, *folder, sleeper, settings);
    for (const ListRow& row : rows) engine.Add(row);
    engine.Start();
    engine.EndOfRows();
    engine.Join();
    return engine.Progress();
  }
  FileProgress RunOne(const ListRow& row = Row()) { return Run({row}).files.at(0); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& file : folder->Files()) names.push_back(file.first);
    return names;
  }
};

TEST_F(DownloadTest, FreshFileIsWrittenThenMovedToItsName) {
  settings.referer = "http://site/";
  settings.userAgent = "Lumora";
  transfer->Serve(kUrl, kBody);
  const FileProgress file = RunOne();
  EXPECT_EQ(file.state, DownloadState::kDone);
  EXPECT_EQ(file.name, kName);
  EXPECT_EQ(file.done, 20);
  EXPECT_EQ(folder->Files(), (std::map<std::string, std::string>{{kName, kBody}}));
  const TransferRequest sent = transfer->FullRequests().at(0);
  EXPECT_EQ(sent.from, 0);
  EXPECT_EQ(sent.referer, "http://site/");
  EXPECT_EQ(sent.userAgent, "Lumora");
}

TEST_F(DownloadTest, PartialFilesResumeOrStartOver) {
  const struct {
    const char* what;
    std::string part;
    std::string record;
    std::vector<ScriptStep> script;
    std::vector<std::string> requests;
  } cases[] = {
      {"206 continues", kBody.substr(0, 8), Record("\"v1\"", 20), {}, {kUrl + "@8"}},
      {"206 without a record continues", kBody.substr(0, 8), "", {}, {kUrl + "@8"}},
      {"200 to a range starts over", "garbage!", Record("\"v1\"", 20), {ScriptStep::Whole()}, {kUrl + "@8"}},
      {"416 with the whole file finishes", kBody, Record("\"v1\"", 20), {}, {kUrl + "@20"}},
      {"416 for a part longer than the file starts over",
       kBody + "xyz",
       Record("\"v1\"", 20),
       {},
       {kUrl + "@23", kUrl + "@0"}},
      {"another ETag starts over", "garbage!", Record("\"v0\"", 20), {}, {kUrl + "@8", kUrl + "@0"}},
      {"another total starts over", "garbage!", Record("\"v1\"", 99), {}, {kUrl + "@8", kUrl + "@0"}},
      {"the file changed since starts over",
       "garbage!",
       Record("\"v1\"", 20),
       {ScriptStep::Change(kBody, "\"v2\"")},
       {kUrl + "@8", kUrl + "@0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    folder->Put(kPart, c.part);
    if (!c.record.empty()) folder->Put(kRecord, c.record);
    transfer->Serve(kUrl, kBody, c.script);
    const FileProgress file = RunOne();
    EXPECT_EQ(file.state, DownloadState::kDone) << DownloadFailureName(file.failure);
    EXPECT_EQ(transfer->Requests(), c.requests);
    EXPECT_EQ(folder->Files(), (std::map<std::string, std::string>{{kName, kBody}}));
  }
}

TEST_F(DownloadTest, ResumeRecordsTheReplyItStartedFrom) {
  transfer->Serve(kUrl, kBody, {ScriptStep::CutAfter(8)});
  settings.attempts = 1;
  EXPECT_EQ(RunOne().failure, DownloadFailure::kCut);
  EXPECT_EQ(folder->ReadText(kRecord), Record("\"v1\"", 20));
  EXPECT_EQ(folder->SizeOf(kPart), 8);

  // A part without its record gets one from the reply that continues it.
  folder->Remove(kRecord);
  transfer->Serve(kUrl, kBody, {ScriptStep::CutAfter(4)});
  EXPECT_EQ(RunOne().failure, DownloadFailure::kCut);
  EXPECT_EQ(folder->ReadText(kRecord), Record("\"v1\"", 20));
  EXPECT_EQ(folder->SizeOf(kPart), 12);
}

TEST_F(DownloadTest, SizeThatDiffersFailsAndKeepsThePart) {
  const struct {
    const char* what;
    int64_t rowBytes;
    std::vector<ScriptStep> script;
    DownloadState state;
    DownloadFailure failure;
    int64_t partSize;  // -1: none
  } cases[] = {
      {"file info says more", 30, {}, DownloadState::kFailed, DownloadFailure::kSizeMismatch, -1},
      {"file info says less", 10, {}, DownloadState::kFailed, DownloadFailure::kSizeMismatch, -1},
      {"body longer than Content-Length",
       -1,
       {ScriptStep::WrongLength(12)},
       DownloadState::kFailed,
       DownloadFailure::kSizeMismatch,
       20},
      {"unknown size takes the reply's", -1, {}, DownloadState::kDone, DownloadFailure::kNone, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    transfer->Serve(kUrl, kBody, c.script);
    const FileProgress file = RunOne(Row(c.rowBytes));
    EXPECT_EQ(file.state, c.state);
    EXPECT_EQ(file.failure, c.failure) << DownloadFailureName(file.failure);
    EXPECT_EQ(folder->SizeOf(kPart), c.partSize);
    EXPECT_EQ(folder->SizeOf(kName), c.state == DownloadState::kDone ? 20 : -1);
    if (c.state == DownloadState::kDone) {
      EXPECT_EQ(file.expected, 20);
    }
  }
}

TEST_F(DownloadTest, ResumedPartThatTheFileInfoContradictsStays) {
  // The server's total is not the file info's: the part fails before a byte is added to it.
  folder->Put(kPart, kBody.substr(0, 8));
  transfer->Serve(kUrl, kBody);
  const FileProgress file = RunOne(Row(25));
  EXPECT_EQ(file.failure, DownloadFailure::kSizeMismatch);
  EXPECT_EQ(folder->ReadText(kPart), kBody.substr(0, 8));
}

TEST_F(DownloadTest, TakenNamesGetTheNextFreeNumber) {
  const struct {
    const char* what;
    std::map<std::string, std::string> before;
    int64_t rowBytes;
    DownloadState state;
    std::string name;
  } cases[] = {
      {"another file has the name", {{kName, "other"}}, 20, DownloadState::kDone, "Q-a (2).mp4"},
      {"the same size is already there", {{kName, PatternBytes(20, 9)}}, 20, DownloadState::kAlreadyThere, kName},
      {"found under a number",
       {{kName, "other"}, {"Q-a (2).mp4", kBody}},
       20,
       DownloadState::kAlreadyThere,
       "Q-a (2).mp4"},
      {"two taken", {{kName, "x"}, {"Q-a (2).mp4", "y"}}, 20, DownloadState::kDone, "Q-a (3).mp4"},
      {"unknown size never matches", {{kName, kBody}}, -1, DownloadState::kDone, "Q-a (2).mp4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const auto& file : c.before) folder->Put(file.first, file.second);
    transfer->Serve(kUrl, kBody);
    const FileProgress file = RunOne(Row(c.rowBytes));
    EXPECT_EQ(file.state, c.state);
    EXPECT_EQ(file.name, c.name);
    for (const auto& before : c.before) EXPECT_EQ(folder->ReadText(before.first), before.second) << before.first;
    EXPECT_EQ(transfer->Requests().empty(), c.state == DownloadState::kAlreadyThere);
    if (c.state == DownloadState::kDone) {
      EXPECT_EQ(folder->ReadText(c.name), kBody);
    }
  }
}

TEST_F(DownloadTest, NameTakenWhileDownloadingMovesToTheNextOne) {
  transfer->Serve(kUrl, kBody);
  folder->beforeMove = [this](const std::string& to) {
    if (to == kName) folder->Put(kName, "late");
  };
  const FileProgress file = RunOne();
  EXPECT_EQ(file.name, "Q-a (2).mp4");
  EXPECT_EQ(folder->ReadText(kName), "late");
  EXPECT_EQ(folder->ReadText("Q-a (2).mp4"), kBody);
  EXPECT_EQ(folder->SizeOf(kPart), -1);
  EXPECT_EQ(folder->SizeOf(kRecord), -1);
}

TEST_F(DownloadTest, NoFreeNameFailsWithoutAsking) {
  for (int number = 1; number <= 999; ++number) {
    folder->Put(number == 1 ? kName : "Q-a (" + std::to_string(number) + ").mp4", "x");
  }
  transfer->Serve(kUrl, kBody);
  const FileProgress file = RunOne();
  EXPECT_EQ(file.failure, DownloadFailure::kNoFreeName);
  EXPECT_TRUE(transfer->Requests().empty());
}

TEST_F(DownloadTest, RowsOfOneNameInOneRunGetNumbers) {
  settings.parallelFiles = 2;
  transfer->Serve(kUrl, kBody);
  transfer->Serve("http://v/2.mp4", PatternBytes(20, 1));
  const DownloadProgress progress = Run({Row(), Row(20, "a", "http://v/2.mp4")});
  EXPECT_EQ(progress.totals.done, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Q-a (2).mp4", kName}));
}

TEST_F(DownloadTest, FailuresThatMayPassAreTriedAgainAfterGrowingWaits) {
  const auto fail = ScriptStep::Fail;
  const struct {
    const char* what;
    std::vector<ScriptStep> script;
    DownloadFailure failure;  // kNone: done in the end
    std::vector<int> waits;
    std::vector<int64_t> froms;
  } cases[] = {
      {"connection failures",
       {fail(TransferEnd::kConnectFailed), fail(TransferEnd::kConnectFailed)},
       DownloadFailure::kNone,
       {1000, 2000},
       {0, 0, 0}},
      {"5xx replies",
       {ScriptStep::Status(503), ScriptStep::Status(500)},
       DownloadFailure::kNone,
       {1000, 2000},
       {0, 0, 0}},
      {"cut bodies resume, and progress starts the count again",
       {ScriptStep::CutAfter(8), ScriptStep::CutAfter(4)},
       DownloadFailure::kNone,
       {1000, 1000},
       {0, 8, 12}},
      {"a stall resumes", {ScriptStep::CutAfter(12, TransferEnd::kTimedOut)}, DownloadFailure::kNone, {1000}, {0, 12}},
      {"connection failures every time",
       std::vector<ScriptStep>(4, fail(TransferEnd::kConnectFailed)),
       DownloadFailure::kConnectFailed,
       {1000, 2000, 3000},
       {0, 0, 0, 0}},
      {"stalls every time",
       std::vector<ScriptStep>(4, fail(TransferEnd::kTimedOut)),
       DownloadFailure::kTimedOut,
       {1000, 2000, 3000},
       {0, 0, 0, 0}},
      {"503 every time",
       std::vector<ScriptStep>(4, ScriptStep::Status(503)),
       DownloadFailure::kServerError,
       {1000, 2000, 3000},
       {0, 0, 0, 0}},
      {"404 at once", {ScriptStep::Status(404)}, DownloadFailure::kNotFound, {}, {0}},
      {"403 at once", {ScriptStep::Status(403)}, DownloadFailure::kHttpStatus, {}, {0}},
      {"a page instead of a video", {ScriptStep::Status(200)}, DownloadFailure::kHtmlReply, {}, {0}},
  };
  settings.attempts = 4;
  settings.longestBackoff = std::chrono::milliseconds(3000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    RecordingSleeper waits;
    DownloadEngine engine(*transfer, *folder, waits, settings);
    transfer->Serve(kUrl, kBody, c.script);
    engine.Add(Row());
    engine.Start();
    engine.EndOfRows();
    engine.Join();
    const FileProgress file = engine.Progress().files.at(0);
    EXPECT_EQ(file.failure, c.failure) << DownloadFailureName(file.failure);
    EXPECT_EQ(waits.Waits(), c.waits);
    std::vector<int64_t> froms;
    for (const TransferRequest& request : transfer->FullRequests()) froms.push_back(request.from);
    EXPECT_EQ(froms, c.froms);
    if (c.failure == DownloadFailure::kNone) {
      EXPECT_EQ(folder->ReadText(kName), kBody);
    }
    if (c.failure != DownloadFailure::kNone) {
      EXPECT_EQ(folder->SizeOf(kName), -1);
    }
  }
}

TEST_F(DownloadTest, FileThatChangesAtEveryResumeIsGivenUp) {
  settings.attempts = 3;
  const auto cut = ScriptStep::CutAfter(8);
  transfer->Serve(kUrl, kBody,
                  {cut, ScriptStep::Change(kBody, "\"v2\""), cut, ScriptStep::Change(kBody, "\"v3\""), cut,
                   ScriptStep::Change(kBody, "\"v4\"")});
  const FileProgress file = RunOne();
  EXPECT_EQ(file.failure, DownloadFailure::kChanged);
  EXPECT_EQ(transfer->Requests(),
            (std::vector<std::string>{kUrl + "@0", kUrl + "@8", kUrl + "@0", kUrl + "@8", kUrl + "@0", kUrl + "@8"}));
  EXPECT_EQ(folder->SizeOf(kName), -1);
}

TEST_F(DownloadTest, WriteFailuresEndTheFileAndKeepWhatWasWritten) {
  const struct {
    const char* what;
    WriteResult result;
    DownloadFailure failure;
  } cases[] = {
      {"disk full", WriteResult::kDiskFull, DownloadFailure::kDiskFull},
      {"write error", WriteResult::kFailed, DownloadFailure::kWriteFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    transfer->Serve(kUrl, kBody);
    folder->FailWritesAt(kPart, 10, c.result);
    const FileProgress file = RunOne();
    EXPECT_EQ(file.state, DownloadState::kFailed);
    EXPECT_EQ(file.failure, c.failure);
    EXPECT_EQ(folder->ReadText(kPart), kBody.substr(0, 10));
    EXPECT_EQ(folder->SizeOf(kName), -1);
    EXPECT_TRUE(sleeper.Waits().empty());

    // Room again: the next run goes on from the kept bytes.
    folder->FailWritesAt(kPart, 1000, WriteResult::kWritten);
    EXPECT_EQ(RunOne().state, DownloadState::kDone);
    EXPECT_EQ(transfer->Requests().back(), kUrl + "@10");
    EXPECT_EQ(folder->ReadText(kName), kBody);
  }
}

TEST_F(DownloadTest, FolderThatRefusesFilesFailsEveryRow) {
  folder->refuseOpen = true;
  transfer->Serve(kUrl, kBody);
  transfer->Serve("http://v/2.mp4", kBody);
  const DownloadProgress progress = Run({Row(), Row(20, "b", "http://v/2.mp4")});
  for (const FileProgress& file : progress.files) EXPECT_EQ(file.failure, DownloadFailure::kCannotCreate);
  EXPECT_EQ(progress.totals.failed, 2);
}

TEST_F(DownloadTest, CancelKeepsThePartForTheNextRun) {
  settings.parallelFiles = 1;
  {
    DownloadEngine engine(*transfer, *folder, sleeper, settings);
    transfer->Serve(kUrl, kBody, {ScriptStep::HookAfter(8, [&engine] { engine.Cancel(); })});
    transfer->Serve("http://v/2.mp4", kBody);
    engine.Add(Row());
    engine.Add(Row(20, "b", "http://v/2.mp4"));
    engine.Start();
    engine.Join();
    const DownloadProgress progress = engine.Progress();
    EXPECT_EQ(progress.files[0].state, DownloadState::kFailed);
    EXPECT_EQ(progress.files[0].failure, DownloadFailure::kCancelled);
    EXPECT_EQ(progress.files[0].done, 8);
    EXPECT_EQ(progress.files[1].state, DownloadState::kWaiting);
    EXPECT_EQ(folder->ReadText(kPart), kBody.substr(0, 8));
    EXPECT_EQ(folder->ReadText(kRecord), Record("\"v1\"", 20));
  }
  const DownloadProgress next = Run({Row(), Row(20, "b", "http://v/2.mp4")});
  EXPECT_EQ(next.totals.done, 2);
  EXPECT_EQ(transfer->Requests(), (std::vector<std::string>{kUrl + "@0", kUrl + "@8", "http://v/2.mp4@0"}));
  EXPECT_EQ(folder->ReadText(kName), kBody);
}

TEST_F(DownloadTest, RowsAddedWhileRunningAreTakenInListOrder) {
  settings.parallelFiles = 1;
  DownloadEngine engine(*transfer, *folder, sleeper, settings);
  engine.Start();
  std::vector<std::string> expected;
  for (int i = 1; i <= 5; ++i) {
    const std::string url = "http://v/" + std::to_string(i) + ".mp4";
    transfer->Serve(url, PatternBytes(20, i));
    engine.Add(Row(20, "t" + std::to_string(i), url));
    expected.push_back(url + "@0");
  }
  engine.EndOfRows();
  engine.Join();
  EXPECT_EQ(transfer->Requests(), expected);
  const DownloadTotals totals = engine.Progress().totals;
  EXPECT_EQ(totals.done, 5);
  EXPECT_EQ(totals.bytesDone, 100);
  EXPECT_EQ(totals.bytesExpected, 100);
}

// Holds every request until `parallel` are in flight, so a run that starts fewer never gets past the first.
TEST_F(DownloadTest, UpToTheGivenNumberOfFilesAtOnce) {
  const struct { int asked, parallel; } cases[] = {{1, 1}, {3, 3}, {16, 16}, {40, 16}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    Fresh();
    settings.parallelFiles = c.asked;
    const int parallel = c.parallel;
    std::mutex mutex;
    std::condition_variable changed;
    int inFlight = 0, most = 0, started = 0;
    transfer->onGet = [&] {
      std::unique_lock<std::mutex> lock(mutex);
      ++inFlight;
      ++started;
      most = std::max(most, inFlight);
      changed.notify_all();
      // The first `parallel` requests wait for one another; a safety deadline keeps a broken engine from hanging.
      if (started <= parallel) {
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return started >= parallel; });
      }
      --inFlight;
    };
    std::vector<ListRow> rows;
    for (int i = 0; i < 2 * parallel; ++i) {
      const std::string url = "http://v/" + std::to_string(i) + ".mp4";
      transfer->Serve(url, kBody);
      rows.push_back(Row(20, "t" + std::to_string(i), url));
    }
    EXPECT_EQ(Run(rows).totals.done, 2 * parallel);
    EXPECT_EQ(most, parallel);
  }
}

TEST_F(DownloadTest, ProgressIsReadableWhileFilesRun) {
  settings.parallelFiles = 2;
  DownloadEngine engine(*transfer, *folder, sleeper, settings);
  std::vector<DownloadProgress> seen;
  transfer->Serve(kUrl, kBody, {ScriptStep::HookAfter(8, [&] { seen.push_back(engine.Progress()); })});
  engine.Add(Row());
  engine.Start();
  engine.EndOfRows();
  engine.Join();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].files[0].state, DownloadState::kDownloading);
  EXPECT_EQ(seen[0].files[0].done, 8);
  EXPECT_EQ(seen[0].files[0].expected, 20);
  EXPECT_EQ(seen[0].totals.downloading, 1);
}

TEST(ClockSleeper, InterruptEndsWaitsNowAndLater) {
  ClockSleeper sleeper;
  std::thread waiter([&sleeper] { sleeper.Wait(std::chrono::hours(1)); });
  sleeper.Interrupt();
  waiter.join();
  sleeper.Wait(std::chrono::hours(1));
}

}  // namespace
