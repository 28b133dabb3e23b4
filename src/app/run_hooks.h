#pragma once
// The four runs and the five ListMenu actions that MainWindow starts, in one place. Each receives the main
// window's operations (callable from any thread) and, for a run, the run's own state.
#include "resolve/run_state.h"
#include "resolve/result_window.h"

namespace run_hooks {

// Worker runs. Each is called on a worker thread of its own, with a fresh RunState (batchMode 0, empty
// video id) that belongs to this run alone, and returns when the run ends. `window` stays valid for the
// whole life of the process. ResolveSingleVideo, ResolvePlaylist and ResolveFanClub read UrlBox's text
// themselves when they start; ImportFromClipboard reads the clipboard itself.
void ResolveSingleVideo(ResultWindow& window, RunState& state);
void ResolvePlaylist(ResultWindow& window, RunState& state);
void ResolveFanClub(ResultWindow& window, RunState& state);
void ImportFromClipboard(ResultWindow& window, RunState& state);

// ListMenu actions, called on the user-interface thread after the menu has closed.
void CopyLink(ResultWindow& window);
void CopyAllLinks(ResultWindow& window);
void ExportDownloadList(ResultWindow& window);
void RemoveRow(ResultWindow& window);
void RemoveAllRows(ResultWindow& window);

}  // namespace run_hooks
