#pragma once
// The rows of the result list, owned by the program: the list control only shows them. Rows are appended at the
// end, taken out one at a time or all at once, never edited. Used on one thread (the window's): every reader
// sees whole rows in list order.
#include <cstddef>
#include <string>
#include <vector>

#include "resolve/video_row.h"

class ResultRows {
 public:
  size_t Count() const { return rows_.size(); }
  const VideoRow& Row(size_t row) const { return rows_[row]; }
  // The text of one column of a row (VideoColumn); empty for a row or column that does not exist.
  const std::string& Cell(int row, int column) const;

  void Append(const std::vector<VideoRow>& rows);
  // Takes out `row` (nothing for a row that does not exist) and gives where the row that was selected before
  // (`selected`, -1 for none) is now: one up when it came after the row taken out, -1 when it was that row.
  int Remove(int row, int selected);
  void Clear() { rows_.clear(); }

  // Every row as it is now, copied in one go: a writer working from it sees no later change.
  std::vector<VideoRow> Snapshot() const { return rows_; }

 private:
  std::vector<VideoRow> rows_;
};
