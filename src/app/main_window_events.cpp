// MainWindow's event table: what each key, click, menu item and caption button does.
#include "app/about_window.h"
#include "app/address_kind.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/main_window_texts.h"
#include "app/owner_drawn_menu.h"
#include "app/run_hooks.h"
#include "app/settings_file.h"
#include "app/theme_cycle.h"
#include "app/worker_start.h"

namespace {

constexpr int kInvalidAddressPauseMs = 300;
constexpr int kListMenuOffset = 3;
constexpr int kOptionsMenuLeft = 450;
constexpr int kOptionsMenuTop = 40;

RunRoutine RunFor(AddressKind kind) {
  switch (kind) {
    case AddressKind::kSingleVideo:
      return run_hooks::ResolveSingleVideo;
    case AddressKind::kPlaylist:
      return run_hooks::ResolvePlaylist;
    case AddressKind::kFanClub:
      return run_hooks::ResolveFanClub;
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

// Enter in UrlBox: the list is cleared whatever follows; a known address starts its run and the handler
// returns at once, anything else is reported after a pause and a beep.
void MainWindow::DispatchAddress() {
  results_.DeleteAllRows();
  if (RunRoutine routine = RunFor(ClassifyAddress(results_.UrlBoxText()))) {
    StartWorker(routine, results_);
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

void MainWindow::StartImport() { StartWorker(run_hooks::ImportFromClipboard, results_); }

void MainWindow::OpenHelp() { OpenAboutWindow(window_); }

void MainWindow::ExitProgram() { results_.EndProgram(); }

void MainWindow::CopyLinkAction() { run_hooks::CopyLink(results_); }

void MainWindow::CopyAllAction() { run_hooks::CopyAllLinks(results_); }

void MainWindow::ExportAction() { run_hooks::ExportDownloadList(results_); }

void MainWindow::RemoveAction() { run_hooks::RemoveRow(results_); }

void MainWindow::RemoveAllAction() { run_hooks::RemoveAllRows(results_); }

void MainWindow::OptionsButtonAction() {
  if (instance_) instance_->OnCommand(kOptionsButtonId);
}

void MainWindow::ThemeButtonAction() {
  if (instance_) instance_->OnCommand(kThemeButtonId);
}
