// MainWindow's downloads: ListMenu's two download items, the folder they go to, the download total in StatusLine
// and the question before closing while files download.
#include "app/command_ids.h"
#include "app/download_texts.h"
#include "app/folder_picker.h"
#include "app/gbk_files.h"
#include "app/main_window.h"
#include "app/settings_file.h"
#include "web/wide_text_win.h"

namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void MainWindow::DownloadSelectedAction() {
  const int selected = results_.SelectedRow();
  if (selected < 0) return;
  const std::vector<VideoRow> rows = results_.AllRows();
  if (static_cast<size_t>(selected) >= rows.size()) return;
  StartDownloads({rows[static_cast<size_t>(selected)]}, false);
}

// Every row of the list; while a run still adds rows, those follow as they come.
void MainWindow::DownloadAllAction() { StartDownloads(results_.AllRows(), runs_.Running()); }

void MainWindow::StartDownloads(const std::vector<VideoRow>& rows, bool followRun) {
  if (rows.empty() && !followRun) return;
  const std::wstring folder = DownloadFolder();
  if (folder.empty()) return;
  if (!downloadWindow_.handle()) {
    if (!downloadWindow_.Create(window_, downloads_, [this] { OnDownloadsRefreshed(); })) return;
    downloads_.Attach(downloadWindow_.handle(), ReadSavedDownloadsAtOnce());
    results_.OnRowsAppended([this](const std::vector<VideoRow>& added) {
      downloads_.AddFollowed(added);
      downloadWindow_.Wake();
    });
  }
  downloads_.Add(rows, TextFromWide(folder), followRun);
  downloadWindow_.Show(folder);
}

// The saved folder while it is there; otherwise the user picks one, starting in the run directory's "下载"
// folder, and it is saved.
std::wstring MainWindow::DownloadFolder() {
  const std::wstring saved = ReadSavedDownloadFolder();
  if (!saved.empty() && IsFolder(saved)) return saved;
  const std::wstring start = WideFromText(ProgramDirectory() + "\\" + kDownloadFolderName);
  CreateDirectoryW(start.c_str(), nullptr);  // fails harmlessly when it is there
  const std::wstring chosen = PickFolder(window_, start, kPickFolderTitle);
  if (!chosen.empty()) WriteSavedDownloadFolder(chosen);
  return chosen;
}

void MainWindow::OnDownloadsRefreshed() {
  if (downloads_.Busy()) {
    results_.ShowDownloadStatus(
        DownloadTotalText(downloads_.Totals(), static_cast<int>(downloads_.Lines().size()), false));
  } else {
    results_.EndDownloadStatus();
  }
}

bool MainWindow::ConfirmClose() {
  if (!downloads_.Busy()) return true;
  const int answer = MessageBoxW(window_, WideFromText(kCloseWhileDownloadingText).c_str(),
                                 WideFromText(kCloseWhileDownloadingTitle).c_str(),
                                 MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer != IDYES) return false;
  downloads_.StopAll();
  return true;
}
