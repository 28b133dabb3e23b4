#pragma once
// One row of the result list: four GBK texts. The list control is the only store of rows.
#include <string>

enum VideoColumn { kTitleColumn = 0, kQualityColumn = 1, kSizeColumn = 2, kUrlColumn = 3, kVideoColumnCount = 4 };

struct VideoRow {
  std::string title;
  std::string quality;
  std::string size;
  std::string url;
};
