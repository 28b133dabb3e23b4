#pragma once
// The ".downlist" list: one "filename=<quality>-<title>&fileurl=<url>" line per row, CR LF after each, GBK
// as the rows hold it (escapes as sent), no BOM. The name is the one every list gives the row (safe_file_name.h)
// without its ending.
#include <string>
#include <vector>

#include "output/list_row.h"

std::string DownlistBytes(const std::vector<ListRow>& rows, const ListOptions& options);
