#pragma once
// The ".downlist" list: one "filename=<quality>-<title>&fileurl=<url>" line per row, CR LF after each, GBK
// as the rows hold it, no BOM.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string DownlistBytes(const std::vector<ListRow>& rows, const ListOptions& options);
