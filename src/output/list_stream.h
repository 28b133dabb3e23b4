#pragma once
// A list written as its rows come, for a reader that takes each row as soon as it is known (a pipe, a file
// watched as it grows). Put together, the pieces are exactly what the format's `write` makes of all the rows
// at once.
#include <string>
#include <vector>

#include "output/list_formats.h"

class ListStream {
 public:
  ListStream(const ListFormat& format, const ListOptions& options) : format_(format), options_(options) {}

  // The bytes that follow what was given so far, for these rows (none is fine).
  std::string Rows(const std::vector<ListRow>& rows);
  // The bytes that end the list.
  std::string End() const;

 private:
  const ListFormat& format_;
  ListOptions options_;
  bool anyRow_ = false;
};
