#pragma once
// What every run needs besides the window and the fetcher: the site's hosts, how many videos it asks about at
// once, its stop request, which quality levels become rows, and who else hears of each video. The run's own
// mode and video id are in RunState.
#include <string>

#include "build_config.h"
#include "resolve/run_state.h"

class RunCancel;
class VideoObserver;

enum class QualityChoice {
  kRunDefault,  // every level for a single video, the last level for a list
  kAll,
  kBest,  // the last level the service names
};

inline constexpr int kDefaultRunThreads = 8;
inline constexpr int kMaxRunThreads = 32;

struct RunSettings {
  std::string siteHost = LUMORA_SITE_HOST;    // host[:port] of the file-info service
  std::string videoHost = LUMORA_VIDEO_HOST;  // host[:port] of the video pages
  int threads = kDefaultRunThreads;           // videos asked about at once; 1 asks one after the other
  RunCancel* cancel = nullptr;
  QualityChoice qualities = QualityChoice::kRunDefault;
  VideoObserver* observer = nullptr;
};
