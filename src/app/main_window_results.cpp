#include "app/main_window_results.h"

#include <commctrl.h>

#include <vector>

#include "app/clipboard_text.h"
#include "app/gbk_files.h"
#include "app/message_pump.h"
#include "skin/window_basics.h"
#include "web/wide_text_win.h"

namespace {

void SetWindowTextGbk(HWND window, const std::string& text) {
  const std::wstring wide = WideFromGbk(text);
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

void MainWindowResults::Attach(HWND window, const MainWindowControls& controls, const MainMenus& menus) {
  window_ = window;
  urlBox_ = controls.urlBox;
  resultList_ = controls.resultList;
  view_.Attach(controls.statusLine, controls.resultList);
  menus_ = menus;
}

void MainWindowResults::ShowStatus(const std::string& text) { view_.ShowStatus(WideFromGbk(text)); }

std::string MainWindowResults::UrlBoxText() { return GbkFromWide(WindowText(urlBox_)); }

void MainWindowResults::SetUrlBoxText(const std::string& text) { SetWindowTextGbk(urlBox_, text); }

int MainWindowResults::UrlBoxItemCount() {
  const LRESULT count = SendMessageW(urlBox_, CB_GETCOUNT, 0, 0);
  return count > 0 ? static_cast<int>(count) : 0;
}

std::string MainWindowResults::UrlBoxItem(int index) {
  const LRESULT length = SendMessageW(urlBox_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  const LRESULT copied =
      SendMessageW(urlBox_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return copied > 0 ? GbkFromWide(text.data(), static_cast<size_t>(copied)) : std::string();
}

void MainWindowResults::AddUrlBoxItem(const std::string& text) {
  const std::wstring wide = WideFromGbk(text);
  SendMessageW(urlBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void MainWindowResults::DeleteUrlBoxItem(int index) {
  SendMessageW(urlBox_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int MainWindowResults::RowCount() {
  return static_cast<int>(SendMessageW(resultList_, LVM_GETITEMCOUNT, 0, 0));
}

void MainWindowResults::AppendRows(const std::vector<VideoRow>& rows) { view_.AppendRows(rows); }

std::string MainWindowResults::Cell(int row, int column) {
  // The list gives no length for a cell: grow the buffer until the text fits with room to spare.
  std::vector<wchar_t> text(256);
  for (;;) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const LRESULT copied =
        SendMessageW(resultList_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (copied < 0) return {};
    if (static_cast<size_t>(copied) + 1 < text.size()) return GbkFromWide(text.data(), static_cast<size_t>(copied));
    text.resize(text.size() * 4);
  }
}

int MainWindowResults::SelectedRow() {
  return static_cast<int>(
      SendMessageW(resultList_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

// A row taken out is drawn as the list draws it: what waits to be drawn is drawn first.
void MainWindowResults::DeleteRow(int row) {
  view_.ShowNow();
  SendMessageW(resultList_, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

void MainWindowResults::DeleteAllRows() {
  view_.ShowNow();
  SendMessageW(resultList_, LVM_DELETEALLITEMS, 0, 0);
}

bool MainWindowResults::AutoExportChecked() { return IsAutoExportChecked(menus_); }

void MainWindowResults::SetAutoExportChecked(bool checked) { ::SetAutoExportChecked(menus_, checked); }

void MainWindowResults::PumpMessages() { ::PumpMessages(); }

void MainWindowResults::Beep() {
  view_.ShowNow();  // the end of a run: its last text and rows show with the sound
  MessageBeep(MB_OK);
}

void MainWindowResults::Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0)); }

std::string MainWindowResults::ClipboardText() { return ReadClipboardText(window_); }

bool MainWindowResults::SetClipboardText(const std::string& text) {
  if (ownCopies_) ownCopies_->NoteOwnCopy(text);
  return WriteClipboardText(window_, text);
}

NewFileResult MainWindowResults::WriteNewFile(const std::string& path, const std::string& bytes) {
  return ::WriteNewFile(path, bytes);
}

bool MainWindowResults::ReadWholeFile(const std::string& path, std::string& bytes) {
  return ::ReadWholeFile(path, bytes);
}

bool MainWindowResults::FileExists(const std::string& path) { return ::FileExists(path); }

void MainWindowResults::DeleteFileAt(const std::string& path) { ::DeleteFileAt(path); }

std::string MainWindowResults::RunDirectory() { return ProgramDirectory(); }

ResultWindow::LocalTime MainWindowResults::Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void MainWindowResults::ShowInfoBox(const std::string& text, const std::string& title) {
  view_.ShowNow();
  MessageBoxW(nullptr, WideFromGbk(text).c_str(), WideFromGbk(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

void MainWindowResults::EndProgram() { TerminateProcess(GetCurrentProcess(), 0); }
