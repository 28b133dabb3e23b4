/*
 * Parses the arguments, answers --help and --version itself, and leaves everything else to RunCli.
 * Arguments that do not parse end here with two message lines and kExitBadUsage.
 */
#include "cli/cli_main.h"

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/console_output.h"
#include "cli/interrupt.h"
#include "cli/message_text.h"

namespace {

const char kVersionText[] = "lumora-cli 2.1";

}  // namespace

int CliMain(const std::vector<std::string>& args) {
  InstallInterruptHandler();
  CliOptions options;
  std::string error;
  if (!ParseCliOptions(args, options, error)) {
    WriteMessageLine("lumora-cli: " + MessageText(error));
    WriteMessageLine("Try 'lumora-cli --help'.");
    return kExitBadUsage;
  }
  // Reached only when every argument parsed, so "--help --bogus" is still bad usage.
  switch (options.action) {
    case CliAction::kHelp:
      return WriteStandardOutput(CliHelpText()) ? kExitResolved : kExitNotWritten;
    case CliAction::kVersion:
      return WriteStandardOutput(std::string(kVersionText) + "\n") ? kExitResolved : kExitNotWritten;
    case CliAction::kRun:
      break;
  }
  return RunCli(options);
}

