#pragma once
// The lines of an -a file, read as yt-dlp and wget read their batch files.
#include <string>
#include <vector>

struct BatchLine {
  int number = 0;  // 1-based line number in the file
  std::string text;
};

// The lines that name something, trimmed: a UTF-8 byte order mark is dropped, lines end at LF or CR LF, and
// blank lines and comment lines (first character "#", ";" or "]") are skipped.
std::vector<BatchLine> ReadBatchLines(const std::string& fileText);
