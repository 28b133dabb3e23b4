#include "resolve/playlist.h"

#include "resolve/ordered_videos.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/run_cancel.h"
#include "resolve/run_guard.h"
#include "resolve/status_texts.h"
#include "resolve/video_id.h"
#include "resolve/video_observer.h"

namespace {

// One match per page line at most ("." stops at line breaks, both ".+" are greedy): the id runs from the
// line's last `" data-id=` up to the line's last digit.
const char kIdPattern[] = "data-index=\".+\" data-id=(.+\\d)";

}  // namespace

bool ResolvePlaylist(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  return EndRunOnFailure(window, kAddressInvalidText, [&] {
    state.batchMode = 1;
    window.ShowStatus(kPlaylistStartText);
    // The pattern is plain ASCII, so the page is matched as it came, whatever its encoding.
    std::string page = fetcher.FetchBytes(window.UrlBoxText());
    page = page.substr(0, page.find('\0'));
    if (RunCancelled(settings.cancel)) return false;
    const std::vector<std::string> ids = MatchedVideoIds(kIdPattern, page);
    if (settings.observer) settings.observer->OnListPage({window.UrlBoxText(), 1, 1, static_cast<int>(ids.size())});
    if (ids.empty()) {
      window.ShowStatus(kAddressInvalidText);
      return false;
    }
    const bool finished = ResolveVideosInOrder(window, fetcher, settings, state, ids,
                                               [&](int i, int n) { window.ShowStatus(PageProgressText(i, n)); });
    if (!finished) return false;
    window.ShowStatus(kPlaylistDoneText);
    window.Beep();
    return true;
  });
}
