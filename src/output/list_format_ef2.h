#pragma once
// The ".ef2" export/import list of the common Windows download managers: per row the lines "<", the URL,
// "referer: <site address>" and ">", CR LF after each; GBK as the rows hold it.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string Ef2ListBytes(const std::vector<ListRow>& rows, const ListOptions& options);
