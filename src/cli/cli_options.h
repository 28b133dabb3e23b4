#pragma once
// lumora-cli's command line: what it was asked to do, read from its arguments (UTF-8 on every platform).
#include <string>
#include <vector>

#include "resolve/run_settings.h"

enum class CliAction { kRun, kHelp, kVersion };

struct CliOptions {
  CliAction action = CliAction::kRun;
  std::vector<std::string> addresses;
  std::string addressFile;  // -a: one address per line; "-" reads standard input; empty: none
  std::string format = "tsv";
  std::string outputPath;  // -o; empty: standard output
  bool force = false;      // -o may replace an existing file
  int jobs = kDefaultRunThreads;
  QualityChoice qualities = QualityChoice::kRunDefault;
  std::string siteHost = LUMORA_SITE_HOST;
  std::string videoHost = LUMORA_VIDEO_HOST;
  bool quiet = false;
  bool verbose = false;
};

// Reads the arguments after the program name. False, with `error` saying why, when they are no valid use.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);

// What --help prints.
std::string CliHelpText();
