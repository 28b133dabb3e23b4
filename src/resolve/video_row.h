#pragma once
// One row of the result list: the four GBK texts the list shows, and what the lists written for download
// managers add (the video it came from and its size in bytes).
#include <cstdint>
#include <string>

enum VideoColumn { kTitleColumn = 0, kQualityColumn = 1, kSizeColumn = 2, kUrlColumn = 3, kVideoColumnCount = 4 };

struct VideoRow {
  std::string title;
  std::string quality;
  std::string size;
  std::string url;
  std::string videoId;
  int64_t bytes = -1;  // the service's file size when it gave a number
};
