#pragma once
// The copy and remove items of ListMenu. They run on the user-interface thread and report nothing.

class ResultWindow;

// The selected row's video URL onto the clipboard; nothing without a selection.
void CopyLink(ResultWindow& window);
// Every row's video URL followed by "\r\n" onto the clipboard; nothing with fewer than two rows.
void CopyAllLinks(ResultWindow& window);
// Deletes the selected row; nothing without a selection.
void RemoveRow(ResultWindow& window);
void RemoveAllRows(ResultWindow& window);
