#include "cli/cli_options.h"

#include <cstdlib>

#include "output/list_formats.h"

namespace {

// An option's value: the next argument, or the rest of "--name=value" / "-jN".
bool TakeValue(const std::vector<std::string>& args, size_t& i, const std::string& attached, std::string& value,
               std::string& error) {
  if (!attached.empty()) {
    value = attached;
    return true;
  }
  if (i + 1 >= args.size()) {
    error = "option " + args[i] + " needs a value";
    return false;
  }
  value = args[++i];
  return true;
}

bool ReadJobs(const std::string& text, int& jobs, std::string& error) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1 || value > kMaxRunThreads) {
    error = "-j takes a number from 1 to " + std::to_string(kMaxRunThreads) + ", not \"" + text + "\"";
    return false;
  }
  jobs = static_cast<int>(value);
  return true;
}

std::string FormatNames() {
  std::string names;
  for (const ListFormat& format : ListFormats()) names += std::string(names.empty() ? "" : ", ") + format.name;
  return names;
}

// Splits "--name=value" and "-xVALUE" into the option and its attached value.
void SplitOption(const std::string& arg, std::string& name, std::string& attached) {
  name = arg;
  attached.clear();
  if (arg.rfind("--", 0) == 0) {
    const size_t equals = arg.find('=');
    if (equals != std::string::npos) {
      name = arg.substr(0, equals);
      attached = arg.substr(equals + 1);
    }
  } else if (arg.size() > 2 && arg[0] == '-') {
    name = arg.substr(0, 2);
    attached = arg.substr(2);
  }
}

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
  bool all = false, best = false, optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      options.addresses.push_back(arg);
      continue;
    }
    std::string name, attached, value;
    SplitOption(arg, name, attached);
    const bool takesValue = name == "-f" || name == "-o" || name == "-j" || name == "-a" || name == "--site" ||
                            name == "--video-host";
    if (!takesValue && !attached.empty()) {
      error = "unknown option " + arg;
      return false;
    }
    if (takesValue && !TakeValue(args, i, attached, value, error)) return false;
    if (name == "--") {
      optionsEnded = true;
    } else if (name == "-h" || name == "--help") {
      options.action = CliAction::kHelp;
    } else if (name == "--version") {
      options.action = CliAction::kVersion;
    } else if (name == "-f") {
      if (!FindListFormat(value)) {
        error = "unknown format \"" + value + "\" (formats: " + FormatNames() + ")";
        return false;
      }
      options.format = value;
    } else if (name == "-o") {
      options.outputPath = value;
    } else if (name == "-a") {
      options.addressFile = value;
    } else if (name == "-j") {
      if (!ReadJobs(value, options.jobs, error)) return false;
    } else if (name == "--site") {
      options.siteHost = value;
    } else if (name == "--video-host") {
      options.videoHost = value;
    } else if (name == "--force") {
      options.force = true;
    } else if (name == "--all-qualities") {
      all = true;
    } else if (name == "--best") {
      best = true;
    } else if (name == "-q") {
      options.quiet = true;
    } else if (name == "-v") {
      options.verbose = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  if (options.action != CliAction::kRun) return true;
  if (all && best) {
    error = "--all-qualities and --best exclude each other";
    return false;
  }
  options.qualities = all ? QualityChoice::kAll : best ? QualityChoice::kBest : QualityChoice::kRunDefault;
  if (options.quiet && options.verbose) {
    error = "-q and -v exclude each other";
    return false;
  }
  if (options.addresses.empty() && options.addressFile.empty()) {
    error = "no address given";
    return false;
  }
  return true;
}

std::string CliHelpText() {
  return "Usage: lumora-cli [options] ADDRESS...\n"
         "       lumora-cli [options] -a FILE\n"
         "Lists the title, quality, size and video URL of every video at the given addresses (a video page,\n"
         "a playlist or an artist's MV list) in a form download managers read.\n"
         "\n"
         "  -a FILE          read addresses from FILE, one per line (\"-\": standard input)\n"
         "  -f FORMAT        " + FormatNames() + " (default: tsv)\n"
         "  -o FILE          write the list to FILE instead of standard output; an existing file is kept\n"
         "  --force          let -o replace an existing file\n"
         "  -j N             ask about N videos at once, 1 to " + std::to_string(kMaxRunThreads) + " (default: " +
         std::to_string(kDefaultRunThreads) + ")\n"
         "  --all-qualities  every quality level of every video\n"
         "  --best           only the last quality level of every video\n"
         "                   (default: every level for a single video, the last one for lists)\n"
         "  --site HOST      host[:port] of the file-info service (default: " LUMORA_SITE_HOST ")\n"
         "  --video-host HOST  host[:port] of the video pages (default: " LUMORA_VIDEO_HOST ")\n"
         "  -q               no progress and no summary\n"
         "  -v               progress even when standard error is not a terminal\n"
         "  --version, --help\n"
         "\n"
         "Exit codes: 0 everything resolved; 1 some videos failed; 2 bad usage or an unknown kind of address;\n"
         "3 the list could not be written.\n";
}
