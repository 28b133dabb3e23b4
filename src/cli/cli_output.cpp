/*
 * Sends the rows to standard output, to a partial list file, or nowhere. Open picks the target,
 * Write adds to it and remembers the first failure, and only Finish puts the file in place. If
 * Finish never commits, the destructor discards what was written. An empty path stands for
 * standard output throughout.
 */
#include "cli/cli_output.h"

#include "cli/cli_run.h"
#include "cli/console_output.h"
#include "cli/interrupt.h"
#include "cli/message_text.h"

ListFileResult CliOutput::Open(const std::string& path, bool replace) {
  if (path.empty() || path == "-") return ListFileResult::kWritten;
  path_ = path;
  replace_ = replace;
  // Registered before the file is made, so an interrupt from then on finds the cleanup; it holds
  // this object, so the destructor must clear it first.
  SetInterruptCleanup([this] { file_.Discard(); });
  ListFileResult opened;
  {
    ListWriteGuard guard;
    opened = file_.Open(path, replace);
  }
  switch (opened) {
    case ListFileResult::kWritten:
      break;
    case ListFileResult::kExists:
      SayLine(path + " already exists; --force replaces it");
      break;
    case ListFileResult::kFailed:
      SayLine("cannot write " + path);
      break;
  }
  return opened;
}

CliOutput::~CliOutput() {
  if (!ToFile()) return;
  SetInterruptCleanup(nullptr);
  ListWriteGuard guard;
  file_.Discard();
}

bool CliOutput::Write(const std::string& bytes) {
  if (failed_) return false;
  if (bytes.empty() || none_) return true;
  bool written;
  {
    ListWriteGuard guard;
    written = ToFile() ? file_.Append(bytes) : WriteStandardOutput(bytes);
  }
  if (!written) SayCannotWrite();
  return written;
}

void CliOutput::SayCannotWrite() {
  failed_ = true;
  SayLine(ToFile() ? "cannot write " + path_ : std::string("cannot write to standard output"));
}

int CliOutput::Finish(bool anyRow) {
  if (failed_) return kExitNotWritten;
  if (!ToFile()) return kExitResolved;
  ListWriteGuard guard;
  // With --force over an existing list and zero rows, the old list stays and the exit code is
  // still 0.
  if (!anyRow && replace_ && ListFileExists(path_)) {
    file_.Discard();
    SayLine(path_ + " kept as it was: the new list has no rows");
    return kExitResolved;
  }
  switch (file_.Commit()) {
    case ListFileResult::kWritten:
      return kExitResolved;
    case ListFileResult::kExists:
      SayLine(path_ + " already exists; --force replaces it");
      return kExitNotWritten;
    case ListFileResult::kFailed:
      break;
  }
  SayLine("cannot write " + path_);
  return kExitNotWritten;
}
