#pragma once
// Every list format by name, for the command line's -f and the save dialogs.
#include <string>
#include <vector>

#include "output/list_row.h"

struct ListFormat {
  const char* name;    // "downlist", "aria2", ...
  const char* ending;  // the file ending, ".downlist"
  std::string (*write)(const std::vector<ListRow>& rows, const ListOptions& options);
};

// The formats in the order they are offered.
const std::vector<ListFormat>& ListFormats();

// The format named `name` (exact, lower case), or null.
const ListFormat* FindListFormat(const std::string& name);
