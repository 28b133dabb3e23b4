// MainWindow's event table: what each key, click, menu item and caption button does.
#include "app/about_window.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/main_window_texts.h"
#include "app/owner_drawn_menu.h"
#include "app/settings_file.h"
#include "app/theme_cycle.h"
#include "output/download_list.h"
#include "output/list_actions.h"
#include "resolve/address_kind.h"
#include "resolve/clipboard_import.h"
#include "resolve/fan_club.h"
#include "resolve/playlist.h"
#include "resolve/video_info.h"

namespace {

constexpr int kInvalidAddressPauseMs = 300;
constexpr int kListMenuOffset = 3;
constexpr int kOptionsMenuLeft = 450;
constexpr int kOptionsMenuTop = 40;
// Closing waits this long at most for cancelled runs to let go of what they use.
constexpr DWORD kRunEndTimeoutMs = 800;

// The single-video run is never exported at its end.
bool SingleVideoRun(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  ResolveSingleVideo(window, fetcher, state, settings);
  return false;
}

RunRoutine RunFor(AddressKind kind) {
  switch (kind) {
    case AddressKind::kSingleVideo:
      return SingleVideoRun;
    case AddressKind::kPlaylist:
      return ResolvePlaylist;
    case AddressKind::kFanClub:
      return ResolveFanClub;
    case AddressKind::kUnknown:
      break;
  }
  return nullptr;
}

}  // namespace

const MainWindow::CommandAction MainWindow::kCommandActions[] = {
    {kAutoExportItemId, &MainWindow::ToggleAutoExport},
    {kImportItemId, &MainWindow::StartImport},
    {kHelpItemId, &MainWindow::OpenHelp},
    {kExitItemId, &MainWindow::ExitProgram},
    {kCopyLinkItemId, &MainWindow::CopyLinkAction},
    {kCopyAllItemId, &MainWindow::CopyAllAction},
    {kExportItemId, &MainWindow::ExportAction},
    {kRemoveItemId, &MainWindow::RemoveAction},
    {kRemoveAllItemId, &MainWindow::RemoveAllAction},
    {kOptionsButtonId, &MainWindow::ShowOptionsMenu},
    {kThemeButtonId, &MainWindow::SwitchThemeAction},
    {0, nullptr},
};

void MainWindow::OnUrlBoxKeyDown(WPARAM key) {
  if (key == VK_RETURN) DispatchAddress();
}

void MainWindow::OnUrlBoxLeftButton() { results_.SetUrlBoxText(""); }

// Enter in UrlBox: the run going is cancelled and the list cleared whatever follows; a known address starts
// its run and the handler returns at once, anything else is reported after a pause and a beep.
void MainWindow::DispatchAddress() {
  runs_.CancelCurrent();
  results_.DeleteAllRows();
  if (RunRoutine routine = RunFor(ClassifyAddress(results_.UrlBoxText()))) {
    runs_.Start(routine);
    return;
  }
  results_.ShowStatus("");
  results_.Sleep(kInvalidAddressPauseMs);
  results_.Beep();
  results_.ShowStatus(kInvalidAddressText);
}

void MainWindow::ShowListMenu() {
  POINT cursor;
  GetCursorPos(&cursor);
  const int chosen = TrackOwnerDrawnMenu(menus_.list, window_, cursor.x + kListMenuOffset, cursor.y + kListMenuOffset);
  if (chosen) OnCommand(chosen);
}

void MainWindow::ShowOptionsMenu() {
  RECT place;
  GetWindowRect(window_, &place);
  const int chosen =
      TrackOwnerDrawnMenu(menus_.options, window_, place.left + kOptionsMenuLeft, place.top + kOptionsMenuTop);
  if (chosen) OnCommand(chosen);
}

void MainWindow::SwitchThemeAction() { SwitchTheme(window_); }

void MainWindow::ToggleAutoExport() {
  const bool checked = !IsAutoExportChecked(menus_);
  SetAutoExportChecked(menus_, checked);
  WriteSavedAutoExport(checked);
}

void MainWindow::StartImport() { runs_.Start(ImportFromClipboard); }

void MainWindow::CancelRun() {
  if (runs_.CancelCurrent()) results_.ShowStatus(kRunCancelledText);
}

void MainWindow::PreviewMessage(const MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && window_ &&
      (msg.hwnd == window_ || IsChild(window_, msg.hwnd))) {
    CancelRun();
  }
}

bool MainWindow::EndRuns() { return runs_.EndAll(kRunEndTimeoutMs); }

void MainWindow::OpenHelp() { OpenAboutWindow(window_); }

void MainWindow::ExitProgram() { results_.EndProgram(); }

void MainWindow::CopyLinkAction() { CopyLink(results_); }

void MainWindow::CopyAllAction() { CopyAllLinks(results_); }

void MainWindow::ExportAction() { ExportDownloadList(results_); }

void MainWindow::RemoveAction() { RemoveRow(results_); }

void MainWindow::RemoveAllAction() { RemoveAllRows(results_); }

void MainWindow::OptionsButtonAction() {
  if (instance_) instance_->OnCommand(kOptionsButtonId);
}

void MainWindow::ThemeButtonAction() {
  if (instance_) instance_->OnCommand(kThemeButtonId);
}
