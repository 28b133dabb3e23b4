#pragma once
// Every list format by name, for the command line's -f and the save dialogs.
#include <string>
#include <vector>

#include "output/list_row.h"

// How a list that is more than its rows one after the other is written as its rows come (ListStream).
struct ListFrame {
  const char* opening;    // before the first row
  const char* separator;  // between two rows
  const char* closing;    // after the last row
  const char* empty;      // the whole list when it has no row
  std::string (*item)(const ListRow& row);
};

struct ListFormat {
  const char* name;    // "downlist", "aria2", ...
  const char* ending;  // the file ending, ".downlist"
  std::string (*write)(const std::vector<ListRow>& rows, const ListOptions& options);
  // Null for the line formats: each row stands on its own lines, so any rows are written as `write` writes them.
  const ListFrame* frame = nullptr;
};

// The formats in the order they are offered.
const std::vector<ListFormat>& ListFormats();

// The format named `name` (exact, lower case), or null.
const ListFormat* FindListFormat(const std::string& name);
