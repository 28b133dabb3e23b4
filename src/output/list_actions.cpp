#include "output/list_actions.h"

#include <string>

#include "resolve/result_window.h"

void CopyLink(ResultWindow& window) {
  const int row = window.SelectedRow();
  if (row < 0) return;
  window.SetClipboardText(window.Cell(row, kUrlColumn));
}

void CopyAllLinks(ResultWindow& window) {
  const int count = window.RowCount();
  // A single row is copied with CopyLink; this one is for lists.
  if (count < 2) return;
  std::string text;
  for (int row = 0; row < count; ++row) {
    text += window.Cell(row, kUrlColumn) + "\r\n";
    window.PumpMessages();
  }
  window.SetClipboardText(text);
}

void RemoveRow(ResultWindow& window) {
  const int row = window.SelectedRow();
  if (row < 0) return;
  window.DeleteRow(row);
}

void RemoveAllRows(ResultWindow& window) { window.DeleteAllRows(); }
