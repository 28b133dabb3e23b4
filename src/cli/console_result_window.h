#pragma once
// The result window of lumora-cli: rows kept in memory for the list, the address of the run in place of
// UrlBox; no clipboard, files, boxes or sounds (the command line runs no clipboard import).
#include <mutex>
#include <string>
#include <vector>

#include "output/result_rows.h"
#include "resolve/result_window.h"

class ConsoleResultWindow : public ResultWindow {
 public:
  // The rows delivered so far, in list order.
  std::vector<VideoRow> Rows();
  std::vector<VideoRow> AllRows() override { return Rows(); }

  void ShowStatus(const std::string& text) override;
  std::string UrlBoxText() override;
  void SetUrlBoxText(const std::string& text) override;
  int UrlBoxItemCount() override { return 0; }
  std::string UrlBoxItem(int) override { return std::string(); }
  void AddUrlBoxItem(const std::string&) override {}
  void DeleteUrlBoxItem(int) override {}

  int RowCount() override;
  void AppendRows(const std::vector<VideoRow>& rows) override;
  std::string Cell(int row, int column) override;
  int SelectedRow() override { return -1; }
  void DeleteRow(int row) override;
  void DeleteAllRows() override;

  bool AutoExportChecked() override { return false; }
  void SetAutoExportChecked(bool) override {}
  void PumpMessages() override {}
  void Beep() override {}
  void Sleep(int milliseconds) override;

  std::string ClipboardText() override { return std::string(); }
  bool SetClipboardText(const std::string&) override { return false; }
  NewFileResult WriteNewFile(const std::string&, const std::string&) override { return {NewFileStatus::kFailed}; }
  bool ReadWholeFile(const std::string&, std::string&) override { return false; }
  bool FileExists(const std::string&) override { return false; }
  void DeleteFileAt(const std::string&) override {}
  std::string RunDirectory() override { return "."; }
  LocalTime Now() override { return LocalTime{}; }
  void ShowInfoBox(const std::string&, const std::string&) override {}
  void EndProgram() override {}

  // The last status text, so a list run that found nothing can say why.
  std::string LastStatus();

 private:
  std::mutex mutex_;
  std::string address_;
  std::string status_;
  ResultRows rows_;
};
