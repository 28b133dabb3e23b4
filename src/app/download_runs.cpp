#include "app/download_runs.h"

#include <algorithm>

#include "download/transfer_wininet.h"
#include "web/web_request.h"

namespace {

// The speed shown is the bytes of the last second or so.
constexpr DWORD kSpeedSpanMs = 1000;

bool Finished(DownloadState state) {
  return state == DownloadState::kDone || state == DownloadState::kAlreadyThere || state == DownloadState::kFailed;
}

void MarkCancelled(DownloadLine& line) {
  line.progress.state = DownloadState::kFailed;
  line.progress.failure = DownloadFailure::kCancelled;
  line.speed = 0;
}

}  // namespace

// One engine with what it uses; destroyed only after its waiter has joined the engine's threads.
struct DownloadRuns::Batch {
  unsigned long number = 0;
  std::string folderPath;
  std::unique_ptr<Transfer> transfer;
  std::unique_ptr<DownloadFolder> folder;
  ClockSleeper sleeper;
  std::unique_ptr<DownloadEngine> engine;
  std::thread waiter;
  std::atomic<bool> joined{false};
  size_t files = 0;
  bool following = false;
  bool rowsEnded = false;  // EndOfRows or Cancel has been called
  bool cancelled = false;
};

DownloadRuns::DownloadRuns() = default;

DownloadRuns::~DownloadRuns() { EndAll(INFINITE); }

void DownloadRuns::Attach(HWND notify, int parallelFiles) {
  notify_ = notify;
  parallelFiles_ = parallelFiles;
}

DownloadRuns::Batch* DownloadRuns::FindBatch(unsigned long number) {
  for (auto& batch : batches_) {
    if (batch->number == number) return batch.get();
  }
  return nullptr;
}

DownloadRuns::Batch* DownloadRuns::OpenBatch(const std::string& folder) {
  for (auto& batch : batches_) {
    if (!batch->rowsEnded && batch->folderPath == folder) return batch.get();
  }
  return nullptr;
}

DownloadRuns::Batch& DownloadRuns::NewBatch(const std::string& folder) {
  auto batch = std::make_unique<Batch>();
  batch->number = ++lastBatch_;
  batch->folderPath = folder;
  batch->transfer = MakeWinInetTransfer();
  batch->folder = OpenDownloadFolder(folder);
  DownloadSettings settings;
  settings.parallelFiles = parallelFiles_;
  settings.referer = ListOptions().siteAddress;
  settings.userAgent = kDefaultUserAgent;
  batch->engine = std::make_unique<DownloadEngine>(*batch->transfer, *batch->folder, batch->sleeper, settings);
  batch->engine->Start();
  Batch* self = batch.get();
  const HWND notify = notify_;
  // Join returns once EndOfRows or Cancel has been called and every file thread has left.
  batch->waiter = std::thread([self, notify] {
    self->engine->Join();
    self->joined = true;
    PostMessageW(notify, kDownloadBatchEndedMessage, self->number, 0);
  });
  batches_.push_back(std::move(batch));
  return *batches_.back();
}

bool DownloadRuns::Stopping() const {
  for (const auto& batch : batches_) {
    if (batch->cancelled) return true;
  }
  return false;
}

void DownloadRuns::Add(const std::vector<ListRow>& rows, const std::string& folder, bool follow) {
  for (const ListRow& row : rows) {
    // A file already on its way is not fetched a second time beside it (as "name (2).mp4").
    const bool going = std::any_of(lines_.begin(), lines_.end(), [&](const DownloadLine& line) {
      return line.row.url == row.url && line.folder == folder && Going(line);
    });
    if (going) continue;
    DownloadLine line;
    line.row = row;
    line.folder = folder;
    line.progress.expected = row.bytes >= 0 ? row.bytes : -1;
    line.queued = true;
    lines_.push_back(line);
  }
  StartQueued();
  if (!follow) return;
  // "All" given before the run's first rows: the batch waits for them.
  Batch* batch = OpenBatch(folder);
  if (!batch && !Stopping()) batch = &NewBatch(folder);
  if (batch) batch->following = true;
}

void DownloadRuns::AddFollowed(const std::vector<ListRow>& rows) {
  for (auto& batch : batches_) {
    if (batch->following && !batch->rowsEnded) {
      Add(rows, batch->folderPath, true);
      return;
    }
  }
}

void DownloadRuns::StopFollowing() {
  for (auto& batch : batches_) batch->following = false;
}

// Queued lines go to the open batch of their folder, or a new one, in line order; not while a stopped batch is
// still ending, whose threads may still hold the same partial files.
void DownloadRuns::StartQueued() {
  if (Stopping()) return;
  std::vector<Batch*> retryBatches;
  for (DownloadLine& line : lines_) {
    if (!line.queued) continue;
    Batch* batch = nullptr;
    if (line.retry) {
      for (Batch* made : retryBatches) {
        if (made->folderPath == line.folder) batch = made;
      }
      if (!batch) retryBatches.push_back(batch = &NewBatch(line.folder));
    } else {
      batch = OpenBatch(line.folder);
      if (!batch) batch = &NewBatch(line.folder);
    }
    line.queued = false;
    line.retry = false;
    line.batch = batch->number;
    line.index = batch->files++;
    line.progress = FileProgress();
    line.progress.expected = line.row.bytes >= 0 ? line.row.bytes : -1;
    line.speed = 0;
    line.speedFrom = GetTickCount();
    line.speedFromBytes = 0;
    batch->engine->Add(line.row);
  }
}

void DownloadRuns::StopAll() {
  for (auto& batch : batches_) {
    batch->following = false;
    if (batch->rowsEnded && !batch->cancelled && batch->joined) continue;
    batch->engine->Cancel();
    batch->rowsEnded = true;
    batch->cancelled = true;
  }
  for (DownloadLine& line : lines_) {
    if (line.queued) {
      line.queued = false;
      line.retry = false;
      MarkCancelled(line);
    }
  }
}

void DownloadRuns::GoOn() {
  for (DownloadLine& line : lines_) {
    if (line.queued || line.progress.state != DownloadState::kFailed) continue;
    // A failed line of a batch still going stays with it: its thread has moved on to other files.
    line.queued = true;
    line.retry = true;
    line.batch = 0;
    line.progress.state = DownloadState::kWaiting;
    line.progress.failure = DownloadFailure::kNone;
  }
  StartQueued();
}

void DownloadRuns::ClearFinished() {
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(),
                              [](const DownloadLine& line) { return !line.queued && Finished(line.progress.state); }),
               lines_.end());
}

DownloadTotals DownloadRuns::TakeProgress(Batch& batch) {
  const DownloadProgress progress = batch.engine->Progress();
  const DWORD now = GetTickCount();
  for (DownloadLine& line : lines_) {
    if (line.queued || line.batch != batch.number || line.index >= progress.files.size()) continue;
    line.progress = progress.files[line.index];
    if (line.progress.state != DownloadState::kDownloading) {
      line.speed = 0;
      line.speedFrom = now;
      line.speedFromBytes = line.progress.done;
    } else if (line.progress.done < line.speedFromBytes) {
      line.speedFrom = now;  // the file started over
      line.speedFromBytes = line.progress.done;
    } else if (now - line.speedFrom >= kSpeedSpanMs) {
      line.speed = static_cast<double>(line.progress.done - line.speedFromBytes) * 1000.0 / (now - line.speedFrom);
      line.speedFrom = now;
      line.speedFromBytes = line.progress.done;
    }
  }
  return progress.totals;
}

void DownloadRuns::Refresh() {
  for (auto& batch : batches_) {
    const DownloadTotals totals = TakeProgress(*batch);
    if (batch->rowsEnded || batch->following) continue;
    if (totals.waiting == 0 && totals.downloading == 0) {
      // Every file has its outcome: the threads may end. A later download starts a batch of its own.
      batch->engine->EndOfRows();
      batch->rowsEnded = true;
    }
  }
}

void DownloadRuns::OnBatchEnded(unsigned long number) {
  auto found = std::find_if(batches_.begin(), batches_.end(),
                            [number](const std::unique_ptr<Batch>& batch) { return batch->number == number; });
  if (found == batches_.end()) return;
  Batch& batch = **found;
  batch.waiter.join();  // it has posted this message as its last step
  TakeProgress(batch);
  for (DownloadLine& line : lines_) {
    if (line.queued || line.batch != number) continue;
    line.batch = 0;
    line.speed = 0;
    // Files a stopped batch never reached.
    if (!Finished(line.progress.state)) MarkCancelled(line);
  }
  batches_.erase(found);
  StartQueued();
}

DownloadTotals DownloadRuns::Totals() const {
  std::vector<FileProgress> files;
  files.reserve(lines_.size());
  for (const DownloadLine& line : lines_) files.push_back(line.progress);
  return TotalsOf(files);
}

bool DownloadRuns::Going(const DownloadLine& line) const {
  if (line.queued) return true;
  if (Finished(line.progress.state)) return false;
  // A stopped batch's file is only ending (a stalled server holds it until its receive time-out).
  const auto batch = std::find_if(batches_.begin(), batches_.end(),
                                  [&line](const std::unique_ptr<Batch>& b) { return b->number == line.batch; });
  return batch != batches_.end() && !(*batch)->cancelled;
}

bool DownloadRuns::Busy() const {
  return std::any_of(lines_.begin(), lines_.end(), [this](const DownloadLine& line) { return Going(line); });
}

bool DownloadRuns::EndAll(DWORD timeoutMs) {
  StopAll();
  const DWORD start = GetTickCount();
  for (;;) {
    const bool all = std::all_of(batches_.begin(), batches_.end(),
                                 [](const std::unique_ptr<Batch>& batch) { return batch->joined.load(); });
    if (all) break;
    if (timeoutMs != INFINITE && GetTickCount() - start >= timeoutMs) return false;
    Sleep(10);
  }
  for (auto& batch : batches_) batch->waiter.join();
  batches_.clear();
  return true;
}
