#pragma once
#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// The playlist run: every video id of the page at UrlBox's address, one row each (the last quality level),
// then "悦单解析完成！", a beep and, when AutoExportItem is checked, the download list.
void ResolvePlaylist(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                     const RunSettings& settings = RunSettings());
