#include "app/save_list_dialog.h"

#include <commdlg.h>

#include <string>
#include <utility>
#include <vector>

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
    filter += WideFromGbk(type.description) + L'\0' + WideFromGbk(type.pattern) + L'\0';
  }
  return filter + L'\0';
}

// Writes the list beside the chosen file first and then puts it in the file's place, so a file the user agreed
// to replace is only replaced by a whole list.
bool WriteReplacing(ResultWindow& window, const std::string& path, const std::string& bytes) {
  const std::string part = path + ".part";
  if (!window.WriteNewFile(part, bytes)) return false;
  if (MoveFileExW(WideFromGbk(part).c_str(), WideFromGbk(path).c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  window.DeleteFileAt(part);
  return false;
}

}  // namespace

void SaveListAs(HWND owner, ResultWindow& window) {
  if (window.RowCount() < 1) return;
  std::vector<wchar_t> path(kPathBufferLength, L'\0');
  // The export's name without its ending: the dialog adds the ending of the type the user picks.
  const std::wstring defaultName = WideFromGbk(DateTimeText(window.Now()));
  defaultName.copy(path.data(), path.size() - 1);
  const std::wstring filter = FilterText();
  const std::wstring directory = WideFromGbk(window.RunDirectory());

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
  const std::vector<ListRow> rows = ListRowsOf(window);
  const bool written = format && !rows.empty() &&
                       WriteReplacing(window, GbkFromWide(path.data(), wcsnlen(path.data(), path.size())),
                                      format->write(rows, ListOptions()));
  window.ShowStatus(written ? kExportDoneText : kExportFailedText);
}
