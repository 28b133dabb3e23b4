#pragma once
// JSON lists, UTF-8: an array of row objects, or one object per line (JSON Lines). Each object holds
// "title", "quality", "size", "bytes", "url" and "videoId", in that order; "bytes" is a number and
// "videoId" a string, each null when not known. The texts are read back as the reply meant them: its own
// escapes are decoded before the writer escapes what JSON needs.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string JsonListBytes(const std::vector<ListRow>& rows, const ListOptions& options);
std::string JsonLinesListBytes(const std::vector<ListRow>& rows, const ListOptions& options);

// One row object as an element of JsonListBytes's array: indented for its place, without the comma.
std::string JsonArrayElement(const ListRow& row);
