#pragma once
// The names a download uses in its folder: the file's own name, the numbered names for when it is taken, and the
// partial file with its record beside it.
#include <string>

#include "output/list_row.h"

// How many numbered names are tried before a file is given up as having no free name.
constexpr int kMaxNumberedNames = 999;

struct DownloadName {
  std::string stem;    // the program's text
  std::string ending;  // ".mp4"
};

// The row's name in every list, as the program's text.
DownloadName RowDownloadName(const ListRow& row);
// "stem.mp4" for 1, "stem (2).mp4" for 2 and on.
std::string NumberedFileName(const DownloadName& name, int number);
std::string PartFileName(const std::string& fileName);
std::string PartRecordName(const std::string& fileName);
