#pragma once
// Tab-separated rows: title, quality, size, URL, LF after each; escapes decoded, UTF-8. A control character
// inside a field (a tab or line break in a title, sent or escaped) becomes a space.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string TsvListBytes(const std::vector<ListRow>& rows, const ListOptions& options);
