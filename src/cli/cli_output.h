#pragma once
// Where lumora-cli writes its output: standard output, or (-o FILE) a list file made before the first request,
// written as the rows come and put in place at the end. Ctrl+C never leaves half a row on standard output nor
// a file in place.
#include <string>

#include "cli/list_file.h"

class CliOutput {
 public:
  // `path` empty or "-": standard output. kExists: `path` is there and `replace` is false; kFailed: the file
  // cannot be made. Both are said on standard error.
  ListFileResult Open(const std::string& path, bool replace);
  // No output at all: every write is taken and dropped (-d without -o).
  void OpenNone() { none_ = true; }
  ~CliOutput();

  // False once a write has failed (said on standard error, once); nothing more is written then.
  bool Write(const std::string& bytes);

  // Puts the file in place (nothing to do for standard output). A file that may be replaced is kept when the
  // new output has no rows. Gives the exit code: 0, or 3 when the output could not be written whole.
  int Finish(bool anyRow);

 private:
  bool ToFile() const { return !path_.empty(); }
  void SayCannotWrite();

  std::string path_;
  bool replace_ = false;
  bool failed_ = false;
  bool none_ = false;
  PartialListFile file_;
};
