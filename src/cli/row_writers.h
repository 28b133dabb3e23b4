#pragma once
// What each video becomes on lumora-cli's output, written as soon as the video is delivered: its rows in a list
// format, one --print line per row, or (-F) its quality levels for a person to read.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "resolve/video_row.h"

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // The bytes for one video: `rows` are the levels chosen for the list (every level for -F).
  virtual std::string Video(const std::vector<VideoRow>& rows) = 0;
  // The bytes that end the output.
  virtual std::string End() = 0;
};

std::unique_ptr<RowWriter> MakeRowWriter(const CliOptions& options);
