#pragma once
// -d: the rows lumora-cli resolves, downloaded into one folder by the download engine while the run goes on.
// Rows are handed over in list order as each video is delivered. On a terminal, one line per file under way and
// a total line stay at the foot of standard error, redrawn at most ten times a second; every finished or failed
// file gets a message line of its own (only the failed ones with --quiet). Ctrl+C stops every file where it
// stands: the .part files stay for the next run of the same command.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/proxy_rule.h"
#include "resolve/video_row.h"

class CliDownloads {
 public:
  CliDownloads(const CliOptions& options, const ProxyRule& proxy);
  ~CliDownloads();
  CliDownloads(const CliDownloads&) = delete;
  CliDownloads& operator=(const CliDownloads&) = delete;

  // Makes the folder when it is missing and starts the engine; false (said on standard error) when the folder
  // cannot be made.
  bool Start();
  // One video's rows, in list order.
  void Add(const std::vector<VideoRow>& rows);
  // No more rows: waits for every file's outcome and says the summary. Gives the number of files that failed.
  int Finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};
