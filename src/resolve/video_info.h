#pragma once
// One video id -> rows of ResultList, and the single-video run that Enter starts for a video address.
#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// Asks the file-info service about state.currentVideoId and appends a row per quality level (batch mode:
// the last level only), remembers UrlBox's address and shows "该页获取完成！", or "该页获取失败！" when the
// reply has no title. Runs on the calling run's worker thread.
void ResolveVideoInfo(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, const RunState& state);

// The single-video run: the id after UrlBox's last "/", every quality level, then a beep.
void ResolveSingleVideo(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                        const RunSettings& settings = RunSettings());
