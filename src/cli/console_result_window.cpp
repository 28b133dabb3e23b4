#include "cli/console_result_window.h"

#include <chrono>
#include <thread>

std::vector<VideoRow> ConsoleResultWindow::Rows() {
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_.Snapshot();
}

void ConsoleResultWindow::ShowStatus(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = text;
}

std::string ConsoleResultWindow::LastStatus() {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

std::string ConsoleResultWindow::UrlBoxText() {
  std::lock_guard<std::mutex> lock(mutex_);
  return address_;
}

void ConsoleResultWindow::SetUrlBoxText(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  address_ = text;
}

int ConsoleResultWindow::RowCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(rows_.Count());
}

void ConsoleResultWindow::AppendRows(const std::vector<VideoRow>& rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.Append(rows);
}

std::string ConsoleResultWindow::Cell(int row, int column) {
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_.Cell(row, column);
}

void ConsoleResultWindow::DeleteRow(int row) {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.Remove(row, -1);
}

void ConsoleResultWindow::DeleteAllRows() {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.Clear();
}

void ConsoleResultWindow::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
