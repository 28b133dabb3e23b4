#include "cli/run_addresses.h"

#include "cli/batch_file.h"
#include "cli/list_file.h"
#include "cli/message_text.h"

bool GatherRunAddresses(const CliOptions& options, RunAddresses& addresses) {
  // Every address of the command line is read before any of the file: a wrong one stops the run at once.
  for (const std::string& text : options.addresses) {
    CliAddress address = ReadCliAddress(text, options.siteHost, options.videoHost);
    if (!address.refusal.empty()) {
      SayLine(text + ": " + address.refusal);
      return false;
    }
    if (!address.note.empty() && !options.quiet) SayLine(text + ": " + address.note);
    addresses.runs.push_back(address);
  }
  if (options.addressFile.empty()) return true;
  std::string fileText;
  if (!ReadInputFile(options.addressFile, fileText)) {
    SayLine("cannot read " + options.addressFile);
    return false;
  }
  const std::string where = options.addressFile == "-" ? "standard input" : options.addressFile;
  for (const BatchLine& line : ReadBatchLines(fileText)) {
    CliAddress address = ReadCliAddress(line.text, options.siteHost, options.videoHost);
    const std::string named = where + " line " + std::to_string(line.number) + ": " + line.text + ": ";
    if (!address.refusal.empty()) {
      SayLine(named + address.refusal + "; skipped");
      ++addresses.skippedLines;
      continue;
    }
    if (!address.note.empty() && !options.quiet) SayLine(named + address.note);
    addresses.runs.push_back(address);
  }
  return true;
}
