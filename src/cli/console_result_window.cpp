#include "cli/console_result_window.h"

#include <chrono>
#include <thread>

std::vector<VideoRow> ConsoleResultWindow::Rows() {
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_;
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
  return static_cast<int>(rows_.size());
}

void ConsoleResultWindow::AppendRows(const std::vector<VideoRow>& rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.insert(rows_.end(), rows.begin(), rows.end());
}

std::string ConsoleResultWindow::Cell(int row, int column) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (row < 0 || row >= static_cast<int>(rows_.size())) return std::string();
  const VideoRow& r = rows_[static_cast<size_t>(row)];
  switch (column) {
    case kTitleColumn:
      return r.title;
    case kQualityColumn:
      return r.quality;
    case kSizeColumn:
      return r.size;
    case kUrlColumn:
      return r.url;
    default:
      return std::string();
  }
}

void ConsoleResultWindow::DeleteRow(int row) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (row >= 0 && row < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + row);
}

void ConsoleResultWindow::DeleteAllRows() {
  std::lock_guard<std::mutex> lock(mutex_);
  rows_.clear();
}

void ConsoleResultWindow::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
