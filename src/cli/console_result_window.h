#pragma once
// The result window of lumora-cli: the address of the run in place of UrlBox, and nothing else. The rows go to
// the output as each video is delivered (the run's observer), so none are kept here; no clipboard, files,
// boxes or sounds (the command line runs no clipboard import).
#include <mutex>
#include <string>
#include <vector>

#include "resolve/result_window.h"

class ConsoleResultWindow : public ResultWindow {
 public:
  std::vector<VideoRow> AllRows() override { return {}; }

  void ShowStatus(const std::string&) override {}
  std::string UrlBoxText() override;
  void SetUrlBoxText(const std::string& text) override;
  int UrlBoxItemCount() override { return 0; }
  std::string UrlBoxItem(int) override { return std::string(); }
  void AddUrlBoxItem(const std::string&) override {}
  void DeleteUrlBoxItem(int) override {}

  int RowCount() override { return 0; }
  void AppendRows(const std::vector<VideoRow>&) override {}
  std::string Cell(int, int) override { return std::string(); }
  int SelectedRow() override { return -1; }
  void DeleteRow(int) override {}
  void DeleteAllRows() override {}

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

 private:
  std::mutex mutex_;
  std::string address_;
};
