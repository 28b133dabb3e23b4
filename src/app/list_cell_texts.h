#pragma once
// The texts an owner-data ResultList asks for (LVN_GETDISPINFOW), as wide text. A row is widened once and kept
// while the list draws it: the rows the list said it is about to draw (LVN_ODCACHEHINT), and otherwise the last
// row asked for, whose four cells come one after the other.
#include <array>
#include <string>
#include <vector>

#include "output/result_rows.h"

class ListCellTexts {
 public:
  explicit ListCellTexts(const ResultRows& rows) : rows_(rows) {}

  // The cell's text; empty for a row or column that does not exist.
  const std::wstring& Text(int row, int column);
  // The list is about to draw rows `from` to `to`.
  void Hint(int from, int to);
  // Rows were taken out: a position no longer names the row it named.
  void Forget();

 private:
  using RowTexts = std::array<std::wstring, kVideoColumnCount>;
  RowTexts Widen(int row) const;

  const ResultRows& rows_;
  int first_ = 0;  // the row of range_[0]
  std::vector<RowTexts> range_;
  int loneRow_ = -1;
  RowTexts lone_;
};
