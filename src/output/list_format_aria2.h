#pragma once
// aria2's input file (aria2c -i): each URL on its own line, then "  out=<quality>-<title><ending>" with the
// ending of the URL's path (".mp4" when it has none); UTF-8, LF.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string Aria2ListBytes(const std::vector<ListRow>& rows, const ListOptions& options);

// ".flv" for "http://h/a/b.flv?x=1"; ".mp4" when the path's last part has no ending of 1 to 8 letters and digits.
std::string UrlFileEnding(const std::string& url);
