#pragma once
// One video id -> rows of ResultList, and the single-video run that Enter starts for a video address.
#include <string>
#include <vector>

#include "resolve/run_settings.h"
#include "resolve/video_row.h"

class PageFetcher;
class RegexMatcher;
class ResultWindow;

// What the file-info service said of one video: no title means the video failed.
struct VideoOutcome {
  bool ok = false;
  std::vector<VideoRow> rows;
};

// Whether a run lists only the last quality level of each video.
bool ListsLastLevelOnly(const RunSettings& settings, const RunState& state);

// The rows of one file-info reply (every quality level, or the last one only). `matcher` is the calling
// thread's own, reused from video to video.
VideoOutcome ReadVideoReply(const std::string& reply, const std::string& videoId, bool lastLevelOnly,
                            RegexMatcher& matcher);

// Asks the service about `videoId` and reads the reply. Safe on several threads at once with one fetcher.
VideoOutcome FetchVideo(PageFetcher& fetcher, const RunSettings& settings, const std::string& videoId,
                        bool lastLevelOnly, RegexMatcher& matcher);

// Hands one video to the window: its rows whole, UrlBox's address remembered and "该页获取完成！", or
// "该页获取失败！" when the reply had no title.
void DeliverVideo(ResultWindow& window, const VideoOutcome& outcome);

// FetchVideo and DeliverVideo for state.currentVideoId, on the calling thread.
void ResolveVideoInfo(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, const RunState& state);

// The single-video run: the id after UrlBox's last "/", every quality level, then a beep.
void ResolveSingleVideo(ResultWindow& window, PageFetcher& fetcher, RunState& state,
                        const RunSettings& settings = RunSettings());
