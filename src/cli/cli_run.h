#pragma once
// lumora-cli's run: every address resolved in turn by the window's own runs, each video's rows written to the
// output as soon as they are delivered, in list order.
#include "cli/cli_options.h"

enum CliExitCode {
  kExitResolved = 0,    // every video resolved
  kExitSomeFailed = 1,  // some videos, list pages or -a lines failed; the output holds the rest
  kExitBadUsage = 2,    // bad arguments, an unreadable address file, an address refused
  kExitNotWritten = 3,  // the output could not be written (or -o would have replaced a file)
};

int RunCli(const CliOptions& options);
