#pragma once
// What lumora-cli makes of each video and list page as a run delivers them, in list order: the rows chosen
// for the output, written at once; the failures, each named on standard error with its reason; the progress.
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/retrying_fetcher.h"
#include "cli/row_writers.h"
#include "resolve/video_observer.h"

class CliReport : public VideoObserver {
 public:
  CliReport(const CliOptions& options, const RunSettings& settings, RetryingFetcher& fetcher, RowWriter& writer,
            CliOutput& output, bool progress);

  // The address the coming run resolves (in the program's text), and whether it is a video's own page.
  void StartRun(const std::string& address, bool wholeVideo);
  // The run has ended, `finished` when it got to its end: a list that failed at its first page without saying
  // so through OnListPage (an artist's start page) is named with its reason.
  void EndRun(bool finished, bool isArtist);
  // `count` lines of -a that were skipped count as failures.
  void AddSkippedLines(int count) { failures_ += count; }
  // Each video's chosen rows also go here, after the output (-d: the downloads).
  void SetRowSink(std::function<void(const std::vector<VideoRow>&)> sink) { rowSink_ = std::move(sink); }

  void OnVideo(const VideoDelivery& delivery) override;
  void OnListPage(const ListPageDelivery& page) override;

  int Videos() const { return videos_; }
  int Rows() const { return rows_; }
  int Failures() const { return failures_; }

 private:
  void Fail(const std::string& what, const std::string& reason);

  const CliOptions& options_;
  const RunSettings& settings_;
  RetryingFetcher& fetcher_;
  RowWriter& writer_;
  CliOutput& output_;
  const bool progress_;
  std::function<void(const std::vector<VideoRow>&)> rowSink_;
  std::string address_;
  bool wholeVideo_ = false;
  bool pageNamed_ = false;  // a page of the run was named as failed
  int videos_ = 0;
  int rows_ = 0;
  int failures_ = 0;
};
