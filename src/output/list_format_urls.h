#pragma once
// The plain list any download manager takes when pasted: one URL per line, LF; escapes decoded, UTF-8.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string UrlListBytes(const std::vector<ListRow>& rows, const ListOptions& options);
