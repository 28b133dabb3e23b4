#pragma once
// aria2's input file (aria2c -i): each URL on its own line, then "  out=" and the row's file name
// (safe_file_name.h); escapes decoded, UTF-8, LF.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string Aria2ListBytes(const std::vector<ListRow>& rows, const ListOptions& options);
