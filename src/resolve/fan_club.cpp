#include "resolve/fan_club.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "output/download_list.h"
#include "regex/regex_matcher.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/status_texts.h"
#include "resolve/video_info.h"
#include "web/gbk_text.h"
#include "web/text_between.h"

namespace {

// One match per page line at most: the line's last link to a video whose id of 3 to 8 characters is
// followed directly by `"><`.
const char kIdPattern[] = "title=\".+\" href=\"/video/(.{3,8})\"><";
const char kPageCountStart[] = "\xB9\xB2";  // 共
const char kPageCountEnd[] = "\xD2\xB3";    // 页

// The address up to and including its last "/"; empty without one.
std::string PagePrefix(const std::string& address) {
  const int slash = FindLastInText(address, "/");
  return slash == -1 ? std::string() : address.substr(0, static_cast<size_t>(slash));
}

}  // namespace

void ResolveFanClubPage(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, RunState& state,
                        const std::string& address) {
  RegexMatcher matcher;
  const std::string page = fetcher.FetchText(address);
  matcher.Match(kIdPattern, page);
  const int count = matcher.MatchCount();
  if (count == 0) {
    window.ShowStatus(kAddressInvalidText);
    return;
  }
  for (int j = 1; j <= count; ++j) {
    window.PumpMessages();
    window.ShowStatus(PageProgressText(j, count));
    state.currentVideoId = matcher.SubMatchText(j, 1);
    ResolveVideoInfo(window, fetcher, settings, state);
    window.PumpMessages();
  }
}

void ResolveFanClub(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  state.batchMode = 1;
  window.ShowStatus(kFanClubStartText);
  const std::string startPage = fetcher.FetchText(window.UrlBoxText());
  const std::string countText = TextBetween(startPage, kPageCountStart, kPageCountEnd);
  if (countText.empty()) {
    window.ShowStatus(kAddressInvalidText);
    return;
  }
  // Read like atoi into an int; a count beyond its range stays at the range's end.
  const int pageCount = static_cast<int>(std::clamp<int64_t>(ReadInteger(countText), INT_MIN, INT_MAX));
  const std::string prefix = PagePrefix(window.UrlBoxText());
  for (int k = 1; k <= pageCount; ++k) {
    window.PumpMessages();
    window.ShowStatus(PartProgressText(k, pageCount));
    window.PumpMessages();
    ResolveFanClubPage(window, fetcher, settings, state, prefix + "toNew/" + std::to_string(k));
    window.PumpMessages();
  }
  window.ShowStatus(kFanClubDoneText);
  window.Beep();
  if (window.AutoExportChecked()) ExportDownloadList(window);
}
