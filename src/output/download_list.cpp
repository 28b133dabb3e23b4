#include "output/download_list.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "output/list_format_downlist.h"

namespace {

const char kEnding[] = ".downlist";
constexpr int kMaxNameTries = 10000;

// The menu and a run's auto-export can export at the same moment; they take their turns at the names.
std::mutex exportMutex;

}  // namespace

std::string DateTimeText(const ResultWindow::LocalTime& time) {
  char text[128];
  // 年 月 日, then 时 分 秒
  int length = std::snprintf(text, sizeof text, "%d\xC4\xEA%d\xD4\xC2%d\xC8\xD5", time.year, time.month, time.day);
  const size_t rest = sizeof text - static_cast<size_t>(length);
  if (time.second != 0) {
    std::snprintf(text + length, rest, "%d\xCA\xB1%d\xB7\xD6%d\xC3\xEB", time.hour, time.minute, time.second);
  } else if (time.minute != 0) {
    std::snprintf(text + length, rest, "%d\xCA\xB1%d\xB7\xD6", time.hour, time.minute);
  } else if (time.hour != 0) {
    std::snprintf(text + length, rest, "%d\xCA\xB1", time.hour);
  }
  return text;
}

std::string DownloadListText(ResultWindow& window) { return DownlistBytes(window.AllRows(), ListOptions()); }

void ExportDownloadList(ResultWindow& window) {
  // The rows are taken once: what they are at this moment is what the file holds, whatever the user does next.
  const std::vector<ListRow> rows = window.AllRows();
  // A single row is not worth a list.
  if (rows.size() < 2) return;
  const std::string text = DownlistBytes(rows, ListOptions());
  const std::string stem = DateTimeText(window.Now());
  bool written = false;
  {
    std::lock_guard<std::mutex> lock(exportMutex);
    // The file is created only under a free name, in one step; a name taken meanwhile (by another program,
    // a second Lumora) sends us on to the next one.
    for (int n = 1; n <= kMaxNameTries; ++n) {
      const std::string name = n == 1 ? stem + kEnding : stem + " (" + std::to_string(n) + ")" + kEnding;
      const NewFileResult result = window.WriteNewFile(name, text);
      if (result.status == NewFileStatus::kNameTaken) continue;
      written = result.status == NewFileStatus::kWritten;
      break;
    }
  }
  window.ShowStatus(written ? kExportDoneText : kExportFailedText);
}

void ExportAfterRun(ResultWindow& window, bool runFinished) {
  if (runFinished && window.AutoExportChecked()) ExportDownloadList(window);
}
