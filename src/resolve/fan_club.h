#pragma once
#include <string>

#include "resolve/run_settings.h"

class PageFetcher;
class ResultWindow;

// A page saying it has more parts than this is not believed: the run lists this many at most.
inline constexpr int kMaxFanClubPages = 10000;

// The artist run: reads the page count ("共N页") from the list page at UrlBox's address, then resolves every
// numbered page (the address up to its last "/", "toNew/", the page number), one row per video; ends with
// "饭团解析完成！" and a beep. Gives true when the run got that far (its caller may then export the list).
bool ResolveFanClub(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                    const RunSettings& settings = RunSettings());

// The videos of one artist list page (its text as fetched), in batch mode. Gives false when the run was
// cancelled before the page's last video.
bool ResolveFanClubPage(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, RunState& state,
                        const std::string& page);
