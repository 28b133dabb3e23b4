#pragma once
// What every run needs besides the window and the fetcher: the site's hosts, and the run's own mode and video
// id (RunState, one record per run, shared with the main window's hooks that start the runs).
#include <string>

#include "resolve/run_state.h"
#include "build_config.h"

struct RunSettings {
  std::string siteHost = LUMORA_SITE_HOST;    // host[:port] of the file-info service
  std::string videoHost = LUMORA_VIDEO_HOST;  // host[:port] of the video pages
};
