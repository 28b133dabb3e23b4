#include "resolve/clipboard_import.h"

#include <atomic>
#include <cstdio>
#include <random>

#include "resolve/ordered_videos.h"
#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/run_guard.h"
#include "resolve/service_address.h"
#include "resolve/status_texts.h"
#include "resolve/video_id.h"
#include "web/gbk_text.h"

namespace {

constexpr char kCtrlZ = 26;

constexpr int kTemporaryNameTries = 100;

// Writes `text` to a file of this run's own in the run directory and gives its path; empty when it cannot be
// written. The name is created in one step, so a second Lumora (or any other program) taking a name a moment
// before only moves this run on to another; two clipboard runs sharing a file would overwrite and delete each
// other's list.
std::string WriteTemporaryFile(ResultWindow& window, const std::string& text) {
  static std::atomic<unsigned> runNumber{0};
  std::random_device entropy;  // one per call: a shared one is not safe to draw from on two threads
  const std::string directory = window.RunDirectory();
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "\\temp-%08x-%u.dat", static_cast<unsigned>(entropy()), ++runNumber);
    const std::string path = directory + name;
    switch (window.WriteNewFile(path, text).status) {
      case NewFileStatus::kWritten:
        return path;
      case NewFileStatus::kNameTaken:
        continue;
      case NewFileStatus::kFailed:
        return std::string();
    }
  }
  return std::string();
}

class TemporaryFile {
 public:
  TemporaryFile(ResultWindow& window, std::string path) : window_(window), path_(std::move(path)) {}
  ~TemporaryFile() { window_.DeleteFileAt(path_); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

 private:
  ResultWindow& window_;
  std::string path_;
};

}  // namespace

std::string NextBatchLine(const std::string& text, size_t& offset) {
  if (offset >= text.size()) return std::string();
  const size_t end = text.find_first_of(std::string("\n") + kCtrlZ, offset);
  if (end == std::string::npos) {
    std::string line = text.substr(offset);
    offset = text.size();
    return line;
  }
  std::string line = text.substr(offset, end - offset);
  if (text[end] == kCtrlZ) {
    offset = text.size();
    return line;
  }
  offset = end + 1;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool ImportFromClipboard(ResultWindow& window, PageFetcher& fetcher, RunState& state, const RunSettings& settings) {
  return EndRunOnFailure(window, kPageAddressInvalidText, [&] {
    const std::string text = window.ClipboardText();
    if (FindInText(text, VideoPageMarker(settings)) == -1) {
      window.ShowStatus(kPageAddressInvalidText);
      return false;
    }
    const std::string path = WriteTemporaryFile(window, text);
    if (path.empty()) {
      window.ShowInfoBox(kNoWriteAccessText, kNoticeTitle);
      window.EndProgram();
      return false;
    }
    // The file goes however the run ends: at its end, cancelled, or stopped by what a fetch threw.
    const TemporaryFile temporary(window, path);
    state.batchMode = 1;
    std::string list;
    if (!window.ReadWholeFile(path, list)) list.clear();  // unreadable: the first line is empty, nothing runs
    std::vector<std::string> ids;
    size_t offset = 0;
    for (std::string line = NextBatchLine(list, offset); !line.empty(); line = NextBatchLine(list, offset)) {
      ids.push_back(VideoIdFromAddress(line));
    }
    const bool finished = ResolveVideosInOrder(window, fetcher, settings, state, ids,
                                               [&](int, int) { window.ShowStatus(kBatchProgressText); });
    if (!finished) return false;
    window.ShowStatus(kBatchProgressText);  // the empty line that ends the list is read like any other
    window.ShowStatus(kBatchDoneText);
    window.Beep();
    return true;
  });
}
