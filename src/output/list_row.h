#pragma once
// The rows a list is written from: the result rows as the runs deliver them (title, quality, size text and
// URL in GBK, with the video id and byte count when known). Rows read back from the result list have no id
// and no byte count.
#include <string>

#include "build_config.h"
#include "resolve/video_row.h"

using ListRow = VideoRow;

// What a list may say about where its rows came from.
struct ListOptions {
  // The site a download manager names as the referer of every URL.
  std::string siteAddress = std::string("http://") + LUMORA_VIDEO_HOST + "/";
};
