#include "resolve/video_info.h"

#include "regex/regex_matcher.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/service_address.h"
#include "resolve/size_text.h"
#include "resolve/status_texts.h"
#include "resolve/url_history.h"
#include "resolve/video_id.h"
#include "web/text_between.h"

namespace {

// The reply is JSON but is never parsed as such: the title sits between these markers and each quality
// level is one match of the pattern (name, URL, raw size). Values are shown exactly as the reply has them.
const char kTitleStart[] = "title\":\"";
const char kTitleEnd[] = "\",\"";
const char kQualityPattern[] = "QualityLevelName\":\"(.{2,5})\",\"videoUrl\":\"(http.+?)\",\"fileSize\":(.+?),\"";

}  // namespace

void ResolveVideoInfo(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, const RunState& state) {
  RegexMatcher matcher;
  const std::string reply = fetcher.FetchText(ServiceAddress(settings, state.currentVideoId));
  const std::string title = TextBetween(reply, kTitleStart, kTitleEnd);
  if (title.empty()) {
    window.ShowStatus(kVideoFailedText);
    return;
  }
  matcher.Match(kQualityPattern, reply);
  const int count = matcher.MatchCount();
  for (int i = 1; i <= count; ++i) {
    if (state.batchMode == 1 && i != count) continue;
    const std::string quality = matcher.SubMatchText(i, 1);
    const std::string url = matcher.SubMatchText(i, 2);
    const std::string size = matcher.SubMatchText(i, 3);
    const int row = window.AppendRow(title);
    window.SetCell(row, kQualityColumn, quality);
    window.SetCell(row, kSizeColumn, SizeText(size));
    window.SetCell(row, kUrlColumn, url);
    window.PumpMessages();
  }
  RememberAddress(window);
  window.ShowStatus(kVideoDoneText);
}

void ResolveSingleVideo(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  state.batchMode = 0;
  state.currentVideoId = VideoIdFromAddress(window.UrlBoxText());
  window.ShowStatus(kSingleVideoStartText);
  ResolveVideoInfo(window, fetcher, settings, state);
  window.Beep();
}
