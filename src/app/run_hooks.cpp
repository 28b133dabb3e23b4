// The main window's runs and ListMenu actions, handed to the resolvers and output actions of the core with
// the Windows fetcher and the site of this build.
#include "app/run_hooks.h"

#include "output/download_list.h"
#include "output/list_actions.h"
#include "resolve/clipboard_import.h"
#include "resolve/fan_club.h"
#include "resolve/playlist.h"
#include "resolve/video_info.h"
#include "resolve/web_page_fetcher.h"

namespace run_hooks {

void ResolveSingleVideo(ResultWindow& window, RunState& state) {
  WebPageFetcher fetcher;
  ::ResolveSingleVideo(window, fetcher, state);
}

void ResolvePlaylist(ResultWindow& window, RunState& state) {
  WebPageFetcher fetcher;
  ::ResolvePlaylist(window, fetcher, state);
}

void ResolveFanClub(ResultWindow& window, RunState& state) {
  WebPageFetcher fetcher;
  ::ResolveFanClub(window, fetcher, state);
}

void ImportFromClipboard(ResultWindow& window, RunState& state) {
  WebPageFetcher fetcher;
  ::ImportFromClipboard(window, fetcher, state);
}

void CopyLink(ResultWindow& window) { ::CopyLink(window); }
void CopyAllLinks(ResultWindow& window) { ::CopyAllLinks(window); }
void ExportDownloadList(ResultWindow& window) { ::ExportDownloadList(window); }
void RemoveRow(ResultWindow& window) { ::RemoveRow(window); }
void RemoveAllRows(ResultWindow& window) { ::RemoveAllRows(window); }

}  // namespace run_hooks
