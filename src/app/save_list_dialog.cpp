#include "app/save_list_dialog.h"

#include <commdlg.h>

#include <string>
#include <utility>
#include <vector>

#include "app/gbk_files.h"
#include "app/wide_buffer.h"
#include "output/download_list.h"
#include "output/list_formats.h"
#include "resolve/result_window.h"
#include "web/wide_text_win.h"

namespace {

// One entry of the dialog's file type list; the list format is chosen by the entry, not by the file ending,
// since two entries share ".txt".
struct SaveType {
  const char* description;  // GBK
  const char* pattern;
  const char* format;  // a ListFormats() name
};

constexpr SaveType kSaveTypes[] = {
    {".downlist", "*.downlist", "downlist"}, {"aria2 (*.txt)", "*.txt", "aria2"},
    {"IDM (*.ef2)", "*.ef2", "ef2"},         {"\xC1\xB4\xBD\xD3 (*.txt)", "*.txt", "urls"},  // 链接 (*.txt)
    {"JSON (*.json)", "*.json", "json"},
};
constexpr DWORD kSaveTypeCount = sizeof kSaveTypes / sizeof kSaveTypes[0];
// Long paths are allowed by the dialog; the buffer holds any of them.
constexpr size_t kPathBufferLength = 32768;

// "desc\0pattern\0...\0\0", as OPENFILENAMEW wants it.
std::wstring FilterText() {
  std::wstring filter;
  for (const SaveType& type : kSaveTypes) {
    filter += WideFromText(type.description) + L'\0' + WideFromText(type.pattern) + L'\0';
  }
  return filter + L'\0';
}

// Names tried for the partial file before giving up.
constexpr int kMostPartNames = 100;

// The partial file's name for try `n`: this process's and this save's own, so nothing an earlier failure left
// behind (a stray file, a folder, a file another program keeps open) stands in the way.
std::wstring PartName(const std::wstring& path, unsigned long save, int n) {
  return path + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(save) + L"-" +
         std::to_wstring(n) + L".part";
}

// The list's rows as the list shows them: what the window knows besides (video ids, byte counts) is not part of
// a saved list.
std::vector<ListRow> ShownRows(std::vector<ListRow> rows) {
  for (ListRow& row : rows) {
    row.videoId.clear();
    row.bytes = -1;
  }
  return rows;
}

}  // namespace

bool WriteListReplacing(const std::wstring& path, const std::string& bytes) {
  static unsigned long saves = 0;
  ++saves;
  for (int n = 1; n <= kMostPartNames; ++n) {
    const std::wstring part = PartName(path, saves, n);
    const NewFileResult made = WriteNewFile(part, bytes);
    if (made.status == NewFileStatus::kNameTaken) continue;
    if (made.status == NewFileStatus::kFailed) return false;
    // MOVEFILE_WRITE_THROUGH: the call returns once the file is in its place on the disk.
    if (MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileW(part.c_str());
    return false;
  }
  return false;
}

void SaveListAs(HWND owner, ResultWindow& window) {
  if (window.RowCount() < 1) return;
  std::vector<wchar_t> path(kPathBufferLength, L'\0');
  // The export's name without its ending: the dialog adds the ending of the type the user picks.
  const std::wstring defaultName = WideFromText(DateTimeText(window.Now()));
  CopyToWideBuffer(defaultName, path.data(), path.size());
  const std::wstring filter = FilterText();
  const std::wstring directory = WideFromText(window.RunDirectory());

  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrInitialDir = directory.c_str();
  // Asks the dialog to end a name that has no ending with the chosen type's ending.
  dialog.lpstrDefExt = L"downlist";
  dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return;

  const DWORD typeIndex = dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= kSaveTypeCount ? dialog.nFilterIndex : 1;
  const ListFormat* format = FindListFormat(kSaveTypes[typeIndex - 1].format);
  // The rows are read after the dialog: a run may have changed the list while it was open.
  const std::vector<ListRow> rows = ShownRows(window.AllRows());
  const bool written = format && !rows.empty() &&
                       WriteListReplacing(std::wstring(path.data(), wcsnlen(path.data(), path.size())),
                                          format->write(rows, ListOptions()));
  window.ShowStatus(written ? kExportDoneText : kExportFailedText);
}
