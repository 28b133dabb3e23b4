#include "app/list_cell_texts.h"

#include <algorithm>

#include "web/wide_text_win.h"

namespace {

// More rows than any list page holds; a larger hint is taken as far as this.
constexpr int kMostHintedRows = 512;

const std::wstring kNoText;

}  // namespace

ListCellTexts::RowTexts ListCellTexts::Widen(int row) const {
  RowTexts texts;
  for (int column = 0; column < kVideoColumnCount; ++column) texts[column] = WideFromText(rows_.Cell(row, column));
  return texts;
}

const std::wstring& ListCellTexts::Text(int row, int column) {
  if (row < 0 || static_cast<size_t>(row) >= rows_.Count() || column < 0 || column >= kVideoColumnCount) {
    return kNoText;
  }
  if (row >= first_ && row - first_ < static_cast<int>(range_.size())) return range_[row - first_][column];
  if (row != loneRow_) {
    lone_ = Widen(row);
    loneRow_ = row;
  }
  return lone_[column];
}

void ListCellTexts::Hint(int from, int to) {
  from = std::max(from, 0);
  to = std::min({to, from + kMostHintedRows - 1, static_cast<int>(rows_.Count()) - 1});
  if (to < from) return;
  std::vector<RowTexts> range;
  range.reserve(static_cast<size_t>(to - from + 1));
  for (int row = from; row <= to; ++row) {
    // Rows kept from the last range are moved over rather than widened again.
    if (row >= first_ && row - first_ < static_cast<int>(range_.size())) {
      range.push_back(std::move(range_[row - first_]));
    } else {
      range.push_back(Widen(row));
    }
  }
  range_.swap(range);
  first_ = from;
}

void ListCellTexts::Forget() {
  range_.clear();
  first_ = 0;
  loneRow_ = -1;
}
