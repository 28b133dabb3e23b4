#pragma once
// lumora-cli's run: every address resolved in turn by the window's own runs, then the list written once.
#include "cli/cli_options.h"

enum CliExitCode {
  kExitResolved = 0,     // every video resolved
  kExitSomeFailed = 1,   // some videos (or a whole list) failed; the list holds the rest
  kExitBadUsage = 2,     // bad arguments, an unreadable address file or an address of no known kind
  kExitNotWritten = 3,   // the list could not be written (or -o would have replaced a file)
};

int RunCli(const CliOptions& options);
