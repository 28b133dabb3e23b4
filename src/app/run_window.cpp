#include "app/run_window.h"

#include <exception>

bool RunWindow::Step(const std::function<void()>& step) {
  // What the step throws on the window's thread must not unwind through SendMessage and the window procedures:
  // it is caught there and thrown again here, on the run's thread, which ends the run with its failure text.
  std::exception_ptr failure;
  const std::function<void()> guarded = [&] {
    try {
      step();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  // A window already destroyed (the program closing) answers 0 at once: the step is dropped.
  const bool done = SendMessageW(stepWindow_, kRunStepMessage, static_cast<WPARAM>(generation_),
                                 reinterpret_cast<LPARAM>(&guarded)) != 0;
  if (failure) std::rethrow_exception(failure);
  return done;
}

void RunWindow::ShowStatus(const std::string& text) {
  Step([&] { real_.ShowStatus(text); });
}

std::string RunWindow::UrlBoxText() {
  return ReadOr(std::string(), [&] { return real_.UrlBoxText(); });
}

void RunWindow::SetUrlBoxText(const std::string& text) {
  Step([&] { real_.SetUrlBoxText(text); });
}

int RunWindow::UrlBoxItemCount() {
  return ReadOr(0, [&] { return real_.UrlBoxItemCount(); });
}

std::string RunWindow::UrlBoxItem(int index) {
  return ReadOr(std::string(), [&] { return real_.UrlBoxItem(index); });
}

void RunWindow::AddUrlBoxItem(const std::string& text) {
  Step([&] { real_.AddUrlBoxItem(text); });
}

void RunWindow::DeleteUrlBoxItem(int index) {
  Step([&] { real_.DeleteUrlBoxItem(index); });
}

int RunWindow::RowCount() {
  return ReadOr(0, [&] { return real_.RowCount(); });
}

void RunWindow::AppendRows(const std::vector<VideoRow>& rows) {
  Step([&] { real_.AppendRows(rows); });
}

std::string RunWindow::Cell(int row, int column) {
  return ReadOr(std::string(), [&] { return real_.Cell(row, column); });
}

int RunWindow::SelectedRow() {
  return ReadOr(-1, [&] { return real_.SelectedRow(); });
}

void RunWindow::DeleteRow(int row) {
  Step([&] { real_.DeleteRow(row); });
}

void RunWindow::DeleteAllRows() {
  Step([&] { real_.DeleteAllRows(); });
}

bool RunWindow::AutoExportChecked() {
  return ReadOr(false, [&] { return real_.AutoExportChecked(); });
}

void RunWindow::SetAutoExportChecked(bool checked) {
  Step([&] { real_.SetAutoExportChecked(checked); });
}

void RunWindow::Beep() {
  Step([&] { real_.Beep(); });
}

void RunWindow::ShowInfoBox(const std::string& text, const std::string& title) {
  Step([&] { real_.ShowInfoBox(text, title); });
}

void RunWindow::EndProgram() {
  Step([&] { real_.EndProgram(); });
}
