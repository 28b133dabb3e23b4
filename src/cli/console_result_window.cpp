#include "cli/console_result_window.h"

#include <chrono>
#include <thread>

std::string ConsoleResultWindow::UrlBoxText() {
  std::lock_guard<std::mutex> lock(mutex_);
  return address_;
}

void ConsoleResultWindow::SetUrlBoxText(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  address_ = text;
}

void ConsoleResultWindow::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
