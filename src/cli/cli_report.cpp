/*
 * Turns each delivered video or list page into written rows or one counted failure. RunCli
 * brackets every address with StartRun and EndRun, and the run calls OnVideo and OnListPage in
 * between. A failed write cancels the run through the shared settings, which is how an output
 * error stops further requests. The counters span all addresses, while the address, its kind and
 * the named-page mark belong to the current one.
 */
#include "cli/cli_report.h"

#include "cli/console_output.h"
#include "cli/message_text.h"
#include "cli/quality_pick.h"
#include "resolve/run_cancel.h"
#include "resolve/service_address.h"

namespace {

// Names a, b and c give "a, b, c"; no names give an empty string.
std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

}  // namespace

CliReport::CliReport(const CliOptions& options, const RunSettings& settings, RetryingFetcher& fetcher,
                     RowWriter& writer, CliOutput& output, bool progress)
    : options_(options),
      settings_(settings),
      fetcher_(fetcher),
      writer_(writer),
      output_(output),
      progress_(progress) {}

void CliReport::StartRun(const std::string& address, bool wholeVideo) {
  address_ = address;
  wholeVideo_ = wholeVideo;
  pageNamed_ = false;
}

void CliReport::EndRun(bool finished, bool isArtist) {
  // A page already named by OnListPage has been counted, so counting here again would make one
  // failure two.
  if (finished || pageNamed_) return;
  const std::string reason = fetcher_.ReasonFor(address_);
  ++failures_;
  WriteMessageLine(kProgramPrefix + address_ + ": page 1 " +
                   (!reason.empty() ? "failed: " + reason
                    : isArtist      ? "names no page count"
                                    : "names no videos"));
}

void CliReport::Fail(const std::string& what, const std::string& reason) {
  ++failures_;
  WriteMessageLine(kProgramPrefix + what + " failed: " + reason);
}

void CliReport::OnVideo(const VideoDelivery& delivery) {
  ++videos_;
  const std::string what = "video " + delivery.videoId;
  if (!delivery.ok) {
    // The fetcher looks reasons up by address, so the id is turned back into one; with no reason
    // recorded, the reply itself is blamed.
    const std::string reason = fetcher_.ReasonFor(ServiceAddress(settings_, delivery.videoId));
    Fail(what, reason.empty() ? "bad reply" : reason);
    return;
  }
  if (delivery.rows.empty()) {
    Fail(what, "no quality levels");
    return;
  }
  const std::vector<VideoRow> rows =
      options_.output == OutputKind::kQualities
          ? delivery.rows
          : PickQualities(delivery.rows, options_.qualities, options_.qualityNames, wholeVideo_);
  if (rows.empty()) {
    Fail(what, "none of the qualities " + MessageText(JoinedNames(options_.qualityNames)));
    return;
  }
  // RunCli hands this total to Finish, where zero rows keep an existing file.
  rows_ += static_cast<int>(rows.size());
  // Nothing more can reach the output once a write has failed: the rest of the run is not worth its requests.
  if (!output_.Write(writer_.Video(rows)) && settings_.cancel) settings_.cancel->Cancel();
  if (rowSink_) rowSink_(rows);
  // The title comes from the first chosen row, which exists because an empty choice returned
  // above.
  if (progress_) {
    WriteMessageLine("[" + std::to_string(delivery.index) + "/" + std::to_string(delivery.count) + "] " +
                     MessageSiteText(rows.front().title));
  }
}

void CliReport::OnListPage(const ListPageDelivery& page) {
  if (page.videoCount > 0) return;
  const std::string reason = fetcher_.ReasonFor(page.address);
  ++failures_;
  // Keeps EndRun from reporting the same run again.
  pageNamed_ = true;
  WriteMessageLine(kProgramPrefix + address_ + ": page " + std::to_string(page.page) +
                   (reason.empty() ? " names no videos" : " failed: " + reason));
}
