#pragma once
// ListMenu's "另存为...": the list saved in a list format the user picks in the standard Save dialog.
#include <windows.h>

#include <string>

class ResultWindow;

// Opens the Save dialog (owned by `owner`) in the run directory, named like the ".downlist" export (the
// ending follows the file type), with one file type per list format; writes the list in the chosen type and
// says in StatusLine whether the file was made. Nothing without a row; nothing when the dialog is cancelled.
// The dialog itself asks before an existing file is replaced.
void SaveListAs(HWND owner, ResultWindow& window);

// Writes `bytes` to `path` (any path the wide API takes) through a partial file of a name of its own beside it,
// which then takes the file's place, so a file is only ever replaced by a whole list. The partial file is gone
// afterwards, whether or not the list was written.
bool WriteListReplacing(const std::wstring& path, const std::string& bytes);
