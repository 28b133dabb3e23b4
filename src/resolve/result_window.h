#pragma once
// What the runs and the output actions need of the main window. The Windows program implements it on the
// real controls (every operation callable from any thread); tests implement it on plain vectors.
#include <string>

#include "resolve/video_row.h"

class ResultWindow {
 public:
  virtual ~ResultWindow() = default;

  // StatusLine
  virtual void ShowStatus(const std::string& text) = 0;

  // UrlBox: its text and its drop-down list of recent addresses (0-based indexes).
  virtual std::string UrlBoxText() = 0;
  virtual void SetUrlBoxText(const std::string& text) = 0;
  virtual int UrlBoxItemCount() = 0;
  virtual std::string UrlBoxItem(int index) = 0;
  virtual void AddUrlBoxItem(const std::string& text) = 0;
  virtual void DeleteUrlBoxItem(int index) = 0;

  // ResultList (0-based rows; columns as VideoColumn).
  virtual int RowCount() = 0;
  virtual int AppendRow(const std::string& title) = 0;  // gives the new row's position
  virtual void SetCell(int row, int column, const std::string& text) = 0;
  virtual std::string Cell(int row, int column) = 0;
  virtual int SelectedRow() = 0;  // -1 when no row is selected
  virtual void DeleteRow(int row) = 0;
  virtual void DeleteAllRows() = 0;

  // AutoExportItem's checked state.
  virtual bool AutoExportChecked() = 0;
  virtual void SetAutoExportChecked(bool checked) = 0;

  // Lets the calling thread's pending window messages run.
  virtual void PumpMessages() = 0;
  // The default system beep (MessageBeep with MB_OK).
  virtual void Beep() = 0;
};
