/*
 * Turns a video id into rows of the result list. FetchVideo requests and reads a reply without
 * touching the window, so helper threads can run it side by side, each with its own matcher.
 * DeliverVideo then does the window work from the finished outcome. A single-video run takes both
 * steps in turn on one thread; list runs call them separately to keep list order.
 */
#include "resolve/video_info.h"

#include "regex/regex_matcher.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/run_cancel.h"
#include "resolve/run_guard.h"
#include "resolve/service_address.h"
#include "resolve/size_text.h"
#include "resolve/status_texts.h"
#include "resolve/url_history.h"
#include "resolve/video_id.h"
#include "resolve/video_observer.h"
#include "web/gbk_text.h"
#include "web/text_between.h"

namespace {

// The reply is JSON but is never parsed as such: the title sits between these markers and each quality
// level is one match of the pattern (name, URL, raw size). Values are shown exactly as the reply has them.
const char kTitleStart[] = "title\":\"";
const char kTitleEnd[] = "\",\"";
const char kQualityPattern[] = "QualityLevelName\":\"(.{2,5})\",\"videoUrl\":\"(http.+?)\",\"fileSize\":(.+?),\"";

// The raw size as a byte count when it is a plain number, else unknown.
int64_t SizeBytes(const std::string& raw) {
  // Only the first character is checked: a quoted or negative size gives -1, which keeps "unknown"
  // apart from a real 0.
  if (raw.empty() || raw[0] < '0' || raw[0] > '9') return -1;
  return ReadInteger(raw);
}

}  // namespace

bool ListsLastLevelOnly(const RunSettings& settings, const RunState& state) {
  switch (settings.qualities) {
    case QualityChoice::kAll:
      return false;
    case QualityChoice::kBest:
      return true;
    case QualityChoice::kRunDefault:
      break;
  }
  return state.batchMode == 1;
}

VideoOutcome ReadVideoReply(const std::string& reply, const std::string& videoId, bool lastLevelOnly,
                            RegexMatcher& matcher) {
  VideoOutcome outcome;
  const std::string title = TextBetween(reply, kTitleStart, kTitleEnd);
  // The title alone decides success: without one, quality levels in the reply are ignored; with
  // one, a video is ok even with no rows.
  if (title.empty()) return outcome;
  outcome.ok = true;
  matcher.Match(kQualityPattern, reply);
  const int count = matcher.MatchCount();
  // With three levels, last-only starts at 3 and runs once. With no match it starts at 0, and i >=
  // 1 stops it from reading a match that does not exist.
  for (int i = lastLevelOnly ? count : 1; i >= 1 && i <= count; ++i) {
    VideoRow row;
    row.title = title;
    row.quality = matcher.SubMatchText(i, 1);
    row.url = matcher.SubMatchText(i, 2);
    const std::string rawSize = matcher.SubMatchText(i, 3);
    row.size = SizeText(rawSize);
    row.bytes = SizeBytes(rawSize);
    row.videoId = videoId;
    outcome.rows.push_back(std::move(row));
  }
  return outcome;
}

VideoOutcome FetchVideo(PageFetcher& fetcher, const RunSettings& settings, const std::string& videoId,
                        bool lastLevelOnly, RegexMatcher& matcher) {
  return ReadVideoReply(fetcher.FetchText(ServiceAddress(settings, videoId)), videoId, lastLevelOnly, matcher);
}

void DeliverVideo(ResultWindow& window, const VideoOutcome& outcome) {
  if (!outcome.ok) {
    window.ShowStatus(kVideoFailedText);
    return;
  }
  if (!outcome.rows.empty()) {
    window.AppendRows(outcome.rows);
    window.PumpMessages();
  }
  RememberAddress(window);
  window.ShowStatus(kVideoDoneText);
}

void ResolveVideoInfo(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, const RunState& state) {
  RegexMatcher matcher;
  const VideoOutcome outcome =
      FetchVideo(fetcher, settings, state.currentVideoId, ListsLastLevelOnly(settings, state), matcher);
  // Checked before delivery because an abandoned fetch gives an empty reply, which would otherwise
  // be shown as a failed video.
  if (RunCancelled(settings.cancel)) return;
  DeliverVideo(window, outcome);
  if (settings.observer) settings.observer->OnVideo({1, 1, state.currentVideoId, outcome.ok, outcome.rows});
}

void ResolveSingleVideo(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  EndRunOnFailure(window, kVideoFailedText, [&] {
    // Mode and id must be set before ResolveVideoInfo, which reads both from state.
    state.batchMode = 0;
    state.currentVideoId = VideoIdFromAddress(window.UrlBoxText());
    window.ShowStatus(kSingleVideoStartText);
    ResolveVideoInfo(window, fetcher, settings, state);
    if (RunCancelled(settings.cancel)) return false;
    window.Beep();
    return true;
  });
}
