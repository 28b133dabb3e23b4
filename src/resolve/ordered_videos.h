#pragma once
// The engine under every list run: the file-info service is asked about up to settings.threads videos at once,
// and the videos are handed to the window strictly in list order, each as one step, so the window shows exactly
// what a one-after-the-other run shows.
#include <functional>
#include <string>
#include <vector>

#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// `beforeVideo(i, n)` runs on the calling thread right before video i (1-based) of n is delivered (the run's
// progress text). Gives false when the run was cancelled before every video was delivered; then nothing more
// reaches the window. What a fetch, a step of the window or the observer throws ends the resolution: nothing
// more is delivered, and it is thrown again here once every helper thread has stopped and been joined.
bool ResolveVideosInOrder(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings,
                          const RunState& state, const std::vector<std::string>& ids,
                          const std::function<void(int i, int n)>& beforeVideo);
