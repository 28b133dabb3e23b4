#include "cli/cli_run.h"

#include <map>
#include <memory>
#include <mutex>

#include "cli/cli_fetcher.h"
#include "cli/console_output.h"
#include "cli/console_result_window.h"
#include "cli/interrupt.h"
#include "cli/list_file.h"
#include "output/list_formats.h"
#include "output/list_text.h"
#include "resolve/address_kind.h"
#include "resolve/fan_club.h"
#include "resolve/playlist.h"
#include "resolve/service_address.h"
#include "resolve/video_info.h"
#include "resolve/video_observer.h"
#include "web/charset.h"
#include "web/gb18030.h"
#include "web/gbk_text.h"

namespace {

const char kProgram[] = "lumora-cli: ";
const char kTitleMarker[] = "title\":\"";
// The service's answer for an id it does not know.
const char kNotFoundMarker[] = "\"code\":404";

std::string GbkFromUtf8(const std::string& text) {
  std::string from = "UTF-8", to = "GBK";
  return ConvertCharset(text, from, to);
}

// The addresses of the command line, then those of -a: one per line, blank lines skipped.
bool GatherAddresses(const CliOptions& options, std::vector<std::string>& addresses) {
  addresses = options.addresses;
  if (options.addressFile.empty()) return true;
  std::string text;
  if (!ReadInputFile(options.addressFile, text)) {
    WriteMessageLine(kProgram + GbkFromUtf8("cannot read " + options.addressFile));
    return false;
  }
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  for (const std::string& line : SplitText(ReplaceAllText(text, "\r", ""), "\n")) {
    const std::string address = TrimText(line);
    if (!address.empty()) addresses.push_back(address);
  }
  return true;
}

// The title as a reader means it, escapes decoded, in the program's text the message line takes.
std::string ConsoleTitle(const std::string& text) { return Gb18030FromCodePoints(DecodedText(text)); }

// The fetcher of the run, remembering why a reply held no title so a failed video can be named with a reason.
class ReasonRecorder : public PageFetcher {
 public:
  explicit ReasonRecorder(CliFetcher& fetcher) : fetcher_(fetcher) {}

  std::string FetchText(const std::string& url) override { return Record(url, fetcher_.FetchText(url)); }
  std::string FetchBytes(const std::string& url) override { return Record(url, fetcher_.FetchBytes(url)); }
  void Abandon() override { fetcher_.Abandon(); }

  std::string ReasonFor(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = reasons_.find(url);
    return found == reasons_.end() ? "bad reply" : found->second;
  }

 private:
  std::string Record(const std::string& url, const std::string& reply) {
    if (reply.find(kTitleMarker) != std::string::npos) return reply;
    const std::string reason = reply.empty()                                       ? fetcher_.FailureReason(url)
                               : reply.find(kNotFoundMarker) != std::string::npos ? "not found"
                                                                                  : "bad reply";
    std::lock_guard<std::mutex> lock(mutex_);
    reasons_[url] = reason;
    return reply;
  }

  CliFetcher& fetcher_;
  std::mutex mutex_;
  std::map<std::string, std::string> reasons_;
};

// Progress and failures as each video is delivered, in list order.
class ConsoleReport : public VideoObserver {
 public:
  ConsoleReport(ReasonRecorder& recorder, const RunSettings& settings, bool progress)
      : recorder_(recorder), settings_(settings), progress_(progress) {}

  void OnVideo(const VideoDelivery& delivery) override {
    ++videos_;
    if (!delivery.ok) {
      ++failures_;
      WriteMessageLine(kProgram + std::string("video ") + delivery.videoId + " failed: " +
                       recorder_.ReasonFor(ServiceAddress(settings_, delivery.videoId)));
      return;
    }
    if (progress_) {
      WriteMessageLine("[" + std::to_string(delivery.index) + "/" + std::to_string(delivery.count) + "] " +
                       (delivery.rows.empty() ? delivery.videoId : ConsoleTitle(delivery.rows.front().title)));
    }
  }

  int Videos() const { return videos_; }
  int Failures() const { return failures_; }

 private:
  ReasonRecorder& recorder_;
  const RunSettings& settings_;
  bool progress_;
  int videos_ = 0;
  int failures_ = 0;
};

// One address by the run its kind starts; false when a list run found no videos to resolve.
bool ResolveAddress(AddressKind kind, ConsoleResultWindow& window, PageFetcher& fetcher, const RunSettings& settings) {
  RunState state;
  switch (kind) {
    case AddressKind::kSingleVideo:
      ResolveSingleVideo(window, fetcher, state, settings);
      return true;
    case AddressKind::kPlaylist:
      return ResolvePlaylist(window, fetcher, state, settings);
    case AddressKind::kFanClub:
      return ResolveFanClub(window, fetcher, state, settings);
    case AddressKind::kUnknown:
      break;
  }
  return false;
}

int WriteList(const CliOptions& options, const std::string& bytes) {
  ListWriteGuard guard;
  if (options.outputPath.empty()) {
    if (WriteStandardOutput(bytes)) return kExitResolved;
    WriteMessageLine(kProgram + std::string("cannot write the list to standard output"));
    return kExitNotWritten;
  }
  switch (WriteListFile(options.outputPath, bytes, options.force)) {
    case ListFileResult::kWritten:
      return kExitResolved;
    case ListFileResult::kExists:
      WriteMessageLine(kProgram + GbkFromUtf8(options.outputPath + " already exists; --force replaces it"));
      return kExitNotWritten;
    case ListFileResult::kFailed:
      break;
  }
  WriteMessageLine(kProgram + GbkFromUtf8("cannot write " + options.outputPath));
  return kExitNotWritten;
}

}  // namespace

int RunCli(const CliOptions& options) {
  std::vector<std::string> addresses;
  if (!GatherAddresses(options, addresses)) return kExitBadUsage;
  std::vector<std::pair<std::string, AddressKind>> runs;
  for (const std::string& address : addresses) {
    const std::string gbk = GbkFromUtf8(address);
    const AddressKind kind = ClassifyAddress(gbk);
    if (kind == AddressKind::kUnknown) {
      WriteMessageLine(kProgram + gbk + ": not a video, playlist or artist address");
      return kExitBadUsage;
    }
    runs.emplace_back(gbk, kind);
  }
  if (runs.empty()) {
    WriteMessageLine(kProgram + std::string("no address given"));
    return kExitBadUsage;
  }
  // Refused before any request: the run could take minutes.
  if (!options.outputPath.empty() && !options.force && ListFileExists(options.outputPath)) {
    WriteMessageLine(kProgram + GbkFromUtf8(options.outputPath + " already exists; --force replaces it"));
    return kExitNotWritten;
  }

  const bool progress = !options.quiet && (options.verbose || StandardErrorIsTerminal());
  std::unique_ptr<CliFetcher> fetcher = MakeCliFetcher(options.jobs);
  ReasonRecorder recorder(*fetcher);
  RunSettings settings;
  settings.siteHost = options.siteHost;
  settings.videoHost = options.videoHost;
  settings.threads = options.jobs;
  settings.qualities = options.qualities;
  ConsoleReport report(recorder, settings, progress);
  settings.observer = &report;

  ConsoleResultWindow window;
  int failedLists = 0;
  for (const auto& run : runs) {
    window.SetUrlBoxText(run.first);
    if (!ResolveAddress(run.second, window, recorder, settings)) {
      ++failedLists;
      WriteMessageLine(kProgram + run.first + ": no videos found (" + recorder.ReasonFor(run.first) + ")");
    }
  }

  ListOptions listOptions;
  listOptions.siteAddress = "http://" + options.videoHost + "/";
  const std::vector<VideoRow> rows = window.Rows();
  const std::string bytes = FindListFormat(options.format)->write(rows, listOptions);
  const int written = WriteList(options, bytes);
  if (progress) {
    WriteMessageLine(kProgram + std::to_string(report.Videos()) + " videos, " + std::to_string(rows.size()) +
                     " rows, " + std::to_string(report.Failures()) + " failed");
  }
  if (written != kExitResolved) return written;
  return report.Failures() || failedLists ? kExitSomeFailed : kExitResolved;
}
