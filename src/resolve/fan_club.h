#pragma once
#include <string>

#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// The artist run: reads the page count ("共N页") from the list page at UrlBox's address, then resolves every
// numbered page (the address up to its last "/", "toNew/", the page number), one row per video; ends with
// "饭团解析完成！", a beep and, when AutoExportItem is checked, the download list.
void ResolveFanClub(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                    const RunSettings& settings = RunSettings());

// The videos of one artist list page, in batch mode.
void ResolveFanClubPage(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, RunState& state,
                        const std::string& address);
