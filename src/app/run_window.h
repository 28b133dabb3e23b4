#pragma once
// What one run sees of the main window. Every step that reads or changes the window is carried out on the
// user-interface thread, and only while the run is still the current one: once a newer run has started (or Esc
// has cancelled this one), its steps do nothing and its reads give empty values. Files, clipboard, clock and
// pauses go straight to the real window's operations.
#include <windows.h>

#include <functional>

#include "resolve/result_window.h"

// The message a run's step arrives with: wParam the run's number, lParam the step (std::function<void()>*).
constexpr UINT kRunStepMessage = WM_APP + 0x40;

class RunWindow : public ResultWindow {
 public:
  RunWindow(ResultWindow& real, HWND stepWindow, unsigned long generation)
      : real_(real), stepWindow_(stepWindow), generation_(generation) {}

  void ShowStatus(const std::string& text) override;
  std::string UrlBoxText() override;
  void SetUrlBoxText(const std::string& text) override;
  int UrlBoxItemCount() override;
  std::string UrlBoxItem(int index) override;
  void AddUrlBoxItem(const std::string& text) override;
  void DeleteUrlBoxItem(int index) override;
  int RowCount() override;
  void AppendRows(const std::vector<VideoRow>& rows) override;
  std::string Cell(int row, int column) override;
  int SelectedRow() override;
  void DeleteRow(int row) override;
  void DeleteAllRows() override;
  bool AutoExportChecked() override;
  void SetAutoExportChecked(bool checked) override;
  void Beep() override;
  void ShowInfoBox(const std::string& text, const std::string& title) override;
  void EndProgram() override;

  void InOneStep(const std::function<void()>& steps) override { Step(steps); }
  void PumpMessages() override {}  // a worker has no windows of its own to serve
  void Sleep(int milliseconds) override { real_.Sleep(milliseconds); }
  std::string ClipboardText() override { return real_.ClipboardText(); }
  bool SetClipboardText(const std::string& text) override { return real_.SetClipboardText(text); }
  NewFileResult WriteNewFile(const std::string& path, const std::string& bytes) override {
    return real_.WriteNewFile(path, bytes);
  }
  bool ReadWholeFile(const std::string& path, std::string& bytes) override { return real_.ReadWholeFile(path, bytes); }
  bool FileExists(const std::string& path) override { return real_.FileExists(path); }
  void DeleteFileAt(const std::string& path) override { real_.DeleteFileAt(path); }
  std::string RunDirectory() override { return real_.RunDirectory(); }
  LocalTime Now() override { return real_.Now(); }

 private:
  // Runs `step` on the user-interface thread if this run is still the current one; false when it was dropped.
  bool Step(const std::function<void()>& step);
  template <typename Value, typename Read>
  Value ReadOr(Value fallback, Read read) {
    Value value = fallback;
    Step([&] { value = read(); });
    return value;
  }

  ResultWindow& real_;
  HWND stepWindow_;
  unsigned long generation_;
};
