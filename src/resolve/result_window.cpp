/*
 * Reads the shown list back in one step; video id and byte count stay unset, as no column holds
 * them.
 */
#include "resolve/result_window.h"

std::vector<VideoRow> ResultWindow::AllRows() {
  std::vector<VideoRow> rows;
  InOneStep([&] {
    const int count = RowCount();
    for (int row = 0; row < count; ++row) {
      rows.push_back({Cell(row, kTitleColumn), Cell(row, kQualityColumn), Cell(row, kSizeColumn),
                      Cell(row, kUrlColumn), std::string(), -1});
    }
  });
  return rows;
}
