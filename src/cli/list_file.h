#pragma once
// The files lumora-cli reads and writes, named by UTF-8 paths.
#include <string>

enum class ListFileResult { kWritten, kExists, kFailed };

// Writes `bytes` to `path` whole or not at all: into a new file beside it, which is then moved to `path`. An
// existing file at `path` is kept (kExists) unless `replace`.
ListFileResult WriteListFile(const std::string& path, const std::string& bytes, bool replace);

bool ListFileExists(const std::string& path);

// The whole file, or all of standard input for "-"; false when it cannot be read.
bool ReadInputFile(const std::string& path, std::string& bytes);
