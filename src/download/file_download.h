#pragma once
// One row's file from start to end: its name chosen, the partial file started or continued, every reply checked,
// failed attempts tried again after a wait, and the finished file moved into place under a free name.
#include "download/backoff_sleeper.h"
#include "download/download_folder.h"
#include "download/download_progress.h"
#include "download/download_settings.h"
#include "download/transfer.h"
#include "output/list_row.h"

// What one file needs from the run around it. Called from the file's own thread.
class FileDownloadHost {
 public:
  virtual bool Cancelled() = 0;
  // False when another file of the run already holds the name.
  virtual bool ClaimName(const std::string& name) = 0;
  virtual void Report(const FileProgress& progress) = 0;

 protected:
  ~FileDownloadHost() = default;
};

struct FileDownloadTools {
  Transfer& transfer;
  DownloadFolder& folder;
  BackoffSleeper& sleeper;
  const DownloadSettings& settings;
};

// Runs to the end; the last report carries the outcome.
void DownloadFile(const ListRow& row, const FileDownloadTools& tools, FileDownloadHost& host);
