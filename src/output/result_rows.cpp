/*
 * Keeps the result rows in list order and reads them by row and column. Indexes are signed, as -1
 * stands for no selection, so they are checked before they become sizes.
 */
#include "output/result_rows.h"

namespace {

// Cell returns a reference, so its empty answer must outlive the call.
const std::string kNoText;

}  // namespace

const std::string& ResultRows::Cell(int row, int column) const {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return kNoText;
  const VideoRow& video = rows_[static_cast<size_t>(row)];
  switch (column) {
    case kTitleColumn:
      return video.title;
    case kQualityColumn:
      return video.quality;
    case kSizeColumn:
      return video.size;
    case kUrlColumn:
      return video.url;
    default:
      return kNoText;
  }
}

void ResultRows::Append(const std::vector<VideoRow>& rows) { rows_.insert(rows_.end(), rows.begin(), rows.end()); }

int ResultRows::Remove(int row, int selected) {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return selected;
  rows_.erase(rows_.begin() + row);
  if (selected == row) return -1;
  // With row 2 taken out, a selection at 4 moves to 3, one at 1 stays, and -1 stays -1.
  return selected > row ? selected - 1 : selected;
}
