/*
 * Acts on the result list through ResultWindow alone. The single-row actions ask for the selection
 * and stop on a negative index; the whole-list ones ignore it.
 */
#include "output/list_actions.h"

#include <string>

#include "resolve/result_window.h"

void CopyLink(ResultWindow& window) {
  const int row = window.SelectedRow();
  if (row < 0) return;
  window.SetClipboardText(window.Cell(row, kUrlColumn));
}

void CopyAllLinks(ResultWindow& window) {
  // Kept in a local, so the count and the text come from the same rows.
  const std::vector<VideoRow> rows = window.AllRows();
  // A single row is copied with CopyLink; this one is for lists.
  if (rows.size() < 2) return;
  std::string text;
  for (const VideoRow& row : rows) text += row.url + "\r\n";
  window.SetClipboardText(text);
}

void RemoveRow(ResultWindow& window) {
  const int row = window.SelectedRow();
  if (row < 0) return;
  window.DeleteRow(row);
}

void RemoveAllRows(ResultWindow& window) { window.DeleteAllRows(); }
