/*
 * Carries out what the runs and list actions ask of the main window, joining the row store, the
 * remembered cell texts, the paced view and the Win32 controls. GBK texts from the callers become
 * UTF-16 for the controls here, and back again. A change of rows goes to the row store first and
 * to the view last, because the view may have the list ask for cells at once. Run and download
 * status texts share one line, and a flag decides which of them is shown.
 */
#include "app/main_window_results.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "app/clipboard_text.h"
#include "app/gbk_files.h"
#include "app/message_pump.h"
#include "app/wide_buffer.h"
#include "skin/window_basics.h"
#include "web/wide_text_win.h"

namespace {

// The wide copy need only live until SendMessageW returns, as the control has handled the text by
// then.
void SetWindowTextGbk(HWND window, const std::string& text) {
  const std::wstring wide = WideFromText(text);
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

void MainWindowResults::Attach(HWND window, const MainWindowControls& controls, const MainMenus& menus) {
  window_ = window;
  // The label's text at this moment is what EndDownloadStatus goes back to if no run has set a
  // status yet.
  normalStatus_ = TextFromWide(WindowText(controls.statusLine));
  urlBox_ = controls.urlBox;
  resultList_ = controls.resultList;
  view_.Attach(controls.statusLine, controls.resultList);
  menus_ = menus;
}

void MainWindowResults::ShowStatus(const std::string& text) {
  normalStatus_ = text;
  if (!downloadStatus_) view_.ShowStatus(WideFromText(text));
}

void MainWindowResults::ShowDownloadStatus(const std::string& text) {
  // Every refresh of the downloads tells the total; only a change is drawn.
  if (downloadStatus_ && text == downloadText_) return;
  downloadStatus_ = true;
  downloadText_ = text;
  view_.ShowStatus(WideFromText(text));
}

void MainWindowResults::EndDownloadStatus() {
  if (!downloadStatus_) return;
  // downloadText_ keeps its last value; with the flag down, ShowDownloadStatus still draws its
  // next text even when it equals that one.
  downloadStatus_ = false;
  view_.ShowStatus(WideFromText(normalStatus_));
}

std::string MainWindowResults::UrlBoxText() { return TextFromWide(WindowText(urlBox_)); }

void MainWindowResults::SetUrlBoxText(const std::string& text) { SetWindowTextGbk(urlBox_, text); }

int MainWindowResults::UrlBoxItemCount() {
  const LRESULT count = SendMessageW(urlBox_, CB_GETCOUNT, 0, 0);
  // A failed query gives CB_ERR (-1), which becomes 0, so a loop over the items simply does not
  // run.
  return count > 0 ? static_cast<int>(count) : 0;
}

std::string MainWindowResults::UrlBoxItem(int index) {
  const LRESULT length = SendMessageW(urlBox_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // Covers an empty item (0) as well as a bad index (CB_ERR, -1); both give an empty string.
  if (length <= 0) return {};
  // The length leaves out the closing zero that CB_GETLBTEXT writes too: a 5-unit item needs 6.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  const LRESULT copied =
      SendMessageW(urlBox_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  return copied > 0 ? TextFromWide(text.data(), static_cast<size_t>(copied)) : std::string();
}

void MainWindowResults::AddUrlBoxItem(const std::string& text) {
  const std::wstring wide = WideFromText(text);
  SendMessageW(urlBox_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// The items after `index` move up by one, so deleting several in one pass has to go from the
// highest index down.
void MainWindowResults::DeleteUrlBoxItem(int index) {
  SendMessageW(urlBox_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

int MainWindowResults::RowCount() { return static_cast<int>(rows_.Count()); }

void MainWindowResults::AppendRows(const std::vector<VideoRow>& rows) {
  if (rows.empty()) return;
  // The rows must be stored before the view hears of them: the first rows of an empty list are
  // shown inside RowsAdded.
  rows_.Append(rows);
  view_.RowsAdded(rows_.Count());
  if (rowsAppended_) rowsAppended_(rows);
}

std::string MainWindowResults::Cell(int row, int column) { return rows_.Cell(row, column); }

void MainWindowResults::FillCell(NMLVDISPINFOW& cell) {
  // The list may ask for an image or state alone, which is left unanswered. cchTextMax counts the
  // closing zero as well.
  if (!(cell.item.mask & LVIF_TEXT) || !cell.item.pszText || cell.item.cchTextMax <= 0) return;
  // A text longer than the list's buffer is cut, as the list would cut it itself.
  CopyToWideBuffer(cellTexts_.Text(cell.item.iItem, cell.item.iSubItem), cell.item.pszText,
                   static_cast<size_t>(cell.item.cchTextMax));
}

// The search starts before the first row (-1) and gives the lowest selected row, or -1 when none
// is selected.
int MainWindowResults::SelectedRow() {
  return static_cast<int>(
      SendMessageW(resultList_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void MainWindowResults::DeleteRow(int row) {
  // Also takes the -1 that SelectedRow gives for no selection, so that passes as nothing to
  // delete.
  if (row < 0 || static_cast<size_t>(row) >= rows_.Count()) return;
  // The selection is read before the removal, while the list's positions still match the stored
  // rows.
  const int selected = rows_.Remove(row, SelectedRow());
  // Rows below the removed one now have other numbers. Their texts must be forgotten before
  // RowsRemoved redraws the list, or it could show the old ones.
  cellTexts_.Forget();
  view_.RowsRemoved(rows_.Count(), selected);
}

void MainWindowResults::DeleteAllRows() {
  rows_.Clear();
  cellTexts_.Forget();
  view_.RowsRemoved(0, -1);
}

bool MainWindowResults::AutoExportChecked() { return IsAutoExportChecked(menus_); }

void MainWindowResults::SetAutoExportChecked(bool checked) { ::SetAutoExportChecked(menus_, checked); }

// The leading :: reaches the free function; without it the member would find itself and recurse
// without end. The same holds for Sleep and the file operations below.
void MainWindowResults::PumpMessages() { ::PumpMessages(); }

void MainWindowResults::Beep() {
  view_.ShowNow();  // the end of a run: its last text and rows show with the sound
  MessageBeep(MB_OK);
}

// A negative time counts as 0: cast as it is, -1 would be INFINITE. The window handles no messages
// during the wait.
void MainWindowResults::Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0)); }

std::string MainWindowResults::ClipboardText() { return ReadClipboardText(window_); }

bool MainWindowResults::SetClipboardText(const std::string& text) {
  // The note is made before the outcome is known and is not taken back when the write gives false.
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
  // The box holds this call until it is closed, so waiting text and rows are shown first. Having
  // no owner, it leaves the main window enabled meanwhile.
  view_.ShowNow();
  MessageBoxW(nullptr, WideFromText(text).c_str(), WideFromText(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

// Ends the process on the spot: no destructors or exit handlers run, so whatever must be kept has
// to be written before this call.
void MainWindowResults::EndProgram() { TerminateProcess(GetCurrentProcess(), 0); }
