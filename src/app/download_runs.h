#pragma once
// The files the window downloads: one line per file, in the order they were asked for, and the batches that
// fetch them (a DownloadEngine each, over WinINet, into one folder). Every member is called on the window's
// thread. The engine's threads are never joined there: each batch has a waiter thread that joins them and then
// posts kDownloadBatchEndedMessage, so a transfer held by a stalled server (until its receive time-out) never
// holds the window.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "download/download_engine.h"
#include "output/list_row.h"

// Posted to the notify window when a batch's threads have all ended; wParam is the batch's number.
constexpr UINT kDownloadBatchEndedMessage = WM_APP + 0x50;

struct DownloadLine {
  ListRow row;
  std::string folder;  // the program's text
  FileProgress progress;
  unsigned long batch = 0;  // the batch fetching the file; 0: none
  size_t index = 0;         // the file's place in that batch's engine
  bool queued = false;      // waits for a batch (one still stopping holds the same files)
  bool retry = false;       // queued again by GoOn: goes to a new batch, whose engine has not claimed its name
  double speed = 0;         // bytes per second, while downloading
  DWORD speedFrom = 0;
  int64_t speedFromBytes = 0;
};

class DownloadRuns {
 public:
  DownloadRuns();
  ~DownloadRuns();
  DownloadRuns(const DownloadRuns&) = delete;
  DownloadRuns& operator=(const DownloadRuns&) = delete;

  // `notify` receives kDownloadBatchEndedMessage; `parallelFiles` is the files a batch fetches at once.
  void Attach(HWND notify, int parallelFiles);

  // New lines for `rows`, fetched into `folder` (a row whose file is still waiting or downloading there is left
  // out). With `follow`, rows the run still going adds later join the
  // same batch (AddFollowed) until StopFollowing.
  void Add(const std::vector<ListRow>& rows, const std::string& folder, bool follow);
  void AddFollowed(const std::vector<ListRow>& rows);
  void StopFollowing();
  // Stops every file where it stands: partial files stay, their lines say "failed: cancelled".
  void StopAll();
  // Every line not done is fetched again, its partial file continued, once no stopped batch is still ending.
  void GoOn();
  // Takes out the lines that have their outcome (done or failed).
  void ClearFinished();

  // Reads every batch's progress into the lines and ends the batches whose files all have their outcome.
  void Refresh();
  // kDownloadBatchEndedMessage.
  void OnBatchEnded(unsigned long number);

  const std::vector<DownloadLine>& Lines() const { return lines_; }
  DownloadTotals Totals() const;
  // A file is waiting or downloading, and not stopped.
  bool Busy() const;
  // A batch still has threads (a stopped one may still be ending).
  bool Live() const { return !batches_.empty(); }
  // At exit: stops everything and waits up to `timeoutMs` for every thread; false if one is still going.
  bool EndAll(DWORD timeoutMs);

 private:
  struct Batch;
  Batch* FindBatch(unsigned long number);
  Batch* OpenBatch(const std::string& folder);
  Batch& NewBatch(const std::string& folder);
  void StartQueued();
  // The batch's progress into its lines; gives the batch's totals.
  DownloadTotals TakeProgress(Batch& batch);
  bool Stopping() const;
  // Queued, or waiting or downloading in a batch that was not stopped.
  bool Going(const DownloadLine& line) const;

  HWND notify_ = nullptr;
  int parallelFiles_ = 3;
  unsigned long lastBatch_ = 0;
  std::vector<std::unique_ptr<Batch>> batches_;
  std::vector<DownloadLine> lines_;
};
