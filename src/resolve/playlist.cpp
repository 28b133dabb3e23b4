#include "resolve/playlist.h"

#include "output/download_list.h"
#include "regex/regex_matcher.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/status_texts.h"
#include "resolve/video_info.h"

namespace {

// One match per page line at most ("." stops at line breaks, both ".+" are greedy): the id runs from the
// line's last `" data-id=` up to the line's last digit.
const char kIdPattern[] = "data-index=\".+\" data-id=(.+\\d)";

}  // namespace

void ResolvePlaylist(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  RegexMatcher matcher;
  state.batchMode = 1;
  window.ShowStatus(kPlaylistStartText);
  // The pattern is plain ASCII, so the page is matched as it came, whatever its encoding.
  std::string page = fetcher.FetchBytes(window.UrlBoxText());
  page = page.substr(0, page.find('\0'));
  matcher.Match(kIdPattern, page);
  const int count = matcher.MatchCount();
  if (count == 0) {
    window.ShowStatus(kAddressInvalidText);
    return;
  }
  for (int i = 1; i <= count; ++i) {
    window.PumpMessages();
    window.ShowStatus(PageProgressText(i, count));
    state.currentVideoId = matcher.SubMatchText(i, 1);
    ResolveVideoInfo(window, fetcher, settings, state);
    window.PumpMessages();
  }
  window.ShowStatus(kPlaylistDoneText);
  window.Beep();
  if (window.AutoExportChecked()) ExportDownloadList(window);
}
