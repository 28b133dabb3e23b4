#pragma once
#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// The playlist run: every video id of the page at UrlBox's address, one row each (the last quality level),
// then "悦单解析完成！" and a beep. Gives true when the run got that far (its caller may then export the list).
bool ResolvePlaylist(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                     const RunSettings& settings = RunSettings());
