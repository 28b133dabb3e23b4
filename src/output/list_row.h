#pragma once
// One row of an exported list: the four texts of the result list (GBK) and what the run knew of the video
// besides them. Rows read back from the result list have no id and no byte count.
#include <cstdint>
#include <string>

#include "build_config.h"

struct ListRow {
  std::string title;
  std::string quality;
  std::string size;  // as shown: "55MB"
  std::string url;
  std::string videoId;  // empty when not known
  int64_t bytes = -1;   // the service's file size; -1 when not known
};

// What a list may say about where its rows came from.
struct ListOptions {
  // The site a download manager names as the referer of every URL.
  std::string siteAddress = std::string("http://") + LUMORA_VIDEO_HOST + "/";
};
