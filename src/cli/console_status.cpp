// Message lines and the status lines below them, on both platforms: each write takes the status lines away,
// writes the message and draws them again, in one write, so a terminal never shows them torn.
#include <mutex>

#include "cli/console_output.h"

namespace {

struct StatusArea {
  std::mutex mutex;
  std::vector<std::string> lines;
};

StatusArea& Area() {
  static StatusArea area;
  return area;
}

// Up the lines drawn last, and clear to the end of the screen.
std::string Erase(size_t count) { return count ? "\r\033[" + std::to_string(count) + "A\033[J" : std::string(); }

std::string Draw(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

void WriteMessageLine(const std::string& gbkText) {
  StatusArea& area = Area();
  std::lock_guard<std::mutex> lock(area.mutex);
  WriteErrorText(Erase(area.lines.size()) + gbkText + "\n" + Draw(area.lines));
}

void ShowStatusLines(const std::vector<std::string>& gbkLines) {
  StatusArea& area = Area();
  std::lock_guard<std::mutex> lock(area.mutex);
  WriteErrorText(Erase(area.lines.size()) + Draw(gbkLines));
  area.lines = gbkLines;
}
