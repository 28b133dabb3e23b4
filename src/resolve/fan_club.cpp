#include "resolve/fan_club.h"

#include <algorithm>
#include <cstdint>
#include <future>

#include "resolve/ordered_videos.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/run_cancel.h"
#include "resolve/run_guard.h"
#include "resolve/status_texts.h"
#include "resolve/video_id.h"
#include "resolve/video_observer.h"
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

// The page count as the page says it, read like atoi, within 0..kMaxFanClubPages.
int PageCount(const std::string& countText) {
  return static_cast<int>(std::clamp<int64_t>(ReadInteger(countText), 0, kMaxFanClubPages));
}

// The videos of one list page, by their ids.
bool ResolvePageVideos(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, RunState& state,
                       const std::vector<std::string>& ids) {
  if (ids.empty()) {
    window.ShowStatus(kAddressInvalidText);
    return !RunCancelled(settings.cancel);
  }
  return ResolveVideosInOrder(window, fetcher, settings, state, ids,
                              [&](int j, int n) { window.ShowStatus(PageProgressText(j, n)); });
}

}  // namespace

bool ResolveFanClubPage(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, RunState& state,
                        const std::string& page) {
  return ResolvePageVideos(window, fetcher, settings, state, MatchedVideoIds(kIdPattern, page));
}

bool ResolveFanClub(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  return EndRunOnFailure(window, kAddressInvalidText, [&] {
    state.batchMode = 1;
    window.ShowStatus(kFanClubStartText);
    const std::string startPage = fetcher.FetchText(window.UrlBoxText());
    if (RunCancelled(settings.cancel)) return false;
    const std::string countText = TextBetween(startPage, kPageCountStart, kPageCountEnd);
    if (countText.empty()) {
      window.ShowStatus(kAddressInvalidText);
      return false;
    }
    const int pageCount = PageCount(countText);
    const std::string prefix = PagePrefix(window.UrlBoxText());
    auto partAddress = [&](int k) { return prefix + "toNew/" + std::to_string(k); };
    // With more than one thread, the next part page is fetched while the current one's videos are resolved.
    const bool prefetch = settings.threads > 1;
    std::future<std::string> nextPage;
    for (int k = 1; k <= pageCount; ++k) {
      window.PumpMessages();
      window.ShowStatus(PartProgressText(k, pageCount));
      const std::string page = nextPage.valid() ? nextPage.get() : fetcher.FetchText(partAddress(k));
      if (prefetch && k < pageCount) {
        nextPage = std::async(std::launch::async, [&fetcher, address = partAddress(k + 1)] {
          return fetcher.FetchText(address);
        });
      }
      if (RunCancelled(settings.cancel)) return false;
      const std::vector<std::string> ids = MatchedVideoIds(kIdPattern, page);
      if (settings.observer) {
        settings.observer->OnListPage({partAddress(k), k, pageCount, static_cast<int>(ids.size())});
      }
      if (!ResolvePageVideos(window, fetcher, settings, state, ids)) return false;
    }
    window.ShowStatus(kFanClubDoneText);
    window.Beep();
    return true;
  });
}
