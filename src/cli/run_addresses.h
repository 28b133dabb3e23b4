#pragma once
// The addresses of one lumora-cli run: those of the command line, then those of -a, each read by
// ReadCliAddress. Notes and refusals are said on standard error as they are found.
#include <vector>

#include "cli/cli_address.h"
#include "cli/cli_options.h"

struct RunAddresses {
  std::vector<CliAddress> runs;  // in the order given, each taken
  int skippedLines = 0;          // -a lines that were not taken
};

// False when the run cannot start: an address of the command line is refused, or -a cannot be read. A refused
// -a line is only named and skipped.
bool GatherRunAddresses(const CliOptions& options, RunAddresses& addresses);
