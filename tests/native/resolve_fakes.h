#pragma once
// Test doubles for the runs: a main window on plain vectors with a temporary folder for files, and a fetcher
// of canned replies that records what was asked. Both are safe to use from several threads.
#include <array>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "resolve/page_fetcher.h"
#include "resolve/result_window.h"
#include "resolve/run_settings.h"

class FakeResultWindow : public ResultWindow {
 public:
  using Row = std::array<std::string, kVideoColumnCount>;

  FakeResultWindow() {
    char pattern[] = "/tmp/lumora-runs-XXXXXX";
    folder = mkdtemp(pattern);
    std::filesystem::create_directory(folder + "/run");
    std::filesystem::create_directory(folder + "/cwd");
  }
  ~FakeResultWindow() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Everything that happened, in order: "status:<text>", "row:<title>", "beep", plus whatever the fetcher adds.
  std::vector<std::string> Events() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return events;
  }
  void AddEvent(const std::string& event) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    events.push_back(event);
    if (onEvent) onEvent(event);
  }
  std::vector<std::string> StatusHistory() {
    std::vector<std::string> texts;
    for (const auto& e : Events()) {
      if (e.rfind("status:", 0) == 0) texts.push_back(e.substr(7));
    }
    return texts;
  }
  std::string LastStatus() {
    auto texts = StatusHistory();
    return texts.empty() ? std::string() : texts.back();
  }
  std::string CwdPath(const std::string& name) const { return folder + "/cwd/" + name; }
  std::vector<std::string> FilesIn(const std::string& sub) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/" + sub)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void ShowStatus(const std::string& text) override { AddEvent("status:" + text); }
  std::string UrlBoxText() override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return urlBox;
  }
  void SetUrlBoxText(const std::string& text) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    urlBox = text;
  }
  int UrlBoxItemCount() override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return static_cast<int>(history.size());
  }
  std::string UrlBoxItem(int index) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return index >= 0 && index < static_cast<int>(history.size()) ? history[static_cast<size_t>(index)] : "";
  }
  void AddUrlBoxItem(const std::string& text) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    history.push_back(text);
  }
  void DeleteUrlBoxItem(int index) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (index >= 0 && index < static_cast<int>(history.size())) history.erase(history.begin() + index);
  }
  int RowCount() override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return static_cast<int>(rows.size());
  }
  void AppendRows(const std::vector<VideoRow>& newRows) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (const VideoRow& row : newRows) {
      rows.push_back(Row{row.title, row.quality, row.size, row.url});
      AddEvent("row:" + row.title);
    }
  }
  std::string Cell(int row, int column) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)][static_cast<size_t>(column)]
                                                           : "";
  }
  int SelectedRow() override { return selected; }
  void DeleteRow(int row) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (row >= 0 && row < static_cast<int>(rows.size())) rows.erase(rows.begin() + row);
  }
  void DeleteAllRows() override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    rows.clear();
  }
  bool AutoExportChecked() override { return autoExport; }
  void SetAutoExportChecked(bool checked) override { autoExport = checked; }
  void PumpMessages() override { ++pumps; }
  void Beep() override { AddEvent("beep"); }
  void Sleep(int) override {}

  // The clipboard: scripted texts handed out one per read (the last one stays), and what was set.
  std::string ClipboardText() override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (clipboardScript.empty()) return clipboard;
    clipboard = clipboardScript.front();
    clipboardScript.erase(clipboardScript.begin());
    return clipboard;
  }
  bool SetClipboardText(const std::string& text) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!clipboardOpens) {
      events.push_back("clipboard-refused:" + text);
      return false;
    }
    clipboard = text;
    return true;
  }

  // Files: RunDirectory is "<folder>/run" in Windows form; relative names land in "<folder>/cwd".
  // Created only under a free name, as CREATE_NEW does; `beforeCreate` lets another program take the name
  // between the caller's choice and the creation.
  NewFileResult WriteNewFile(const std::string& path, const std::string& bytes) override {
    if (beforeCreate) beforeCreate(Local(path));
    // The tests run as root, who may write anywhere: an unwritable folder is simulated.
    if (writesFail) return {NewFileStatus::kFailed};
    std::FILE* file = std::fopen(Local(path).c_str(), "wbx");
    if (!file) return {errno == EEXIST ? NewFileStatus::kNameTaken : NewFileStatus::kFailed};
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return {std::fclose(file) == 0 && whole ? NewFileStatus::kWritten : NewFileStatus::kFailed};
  }
  bool ReadWholeFile(const std::string& path, std::string& bytes) override {
    std::ifstream in(Local(path), std::ios::binary);
    if (!in) return false;
    bytes = ReadFile(Local(path));
    return true;
  }
  bool FileExists(const std::string& path) override { return std::filesystem::exists(Local(path)); }
  void DeleteFileAt(const std::string& path) override {
    std::error_code ignored;
    std::filesystem::remove(Local(path), ignored);
  }
  std::string RunDirectory() override { return runDirectory.empty() ? folder + "\\run" : runDirectory; }
  LocalTime Now() override { return now; }
  void ShowInfoBox(const std::string& text, const std::string& title) override {
    AddEvent("infobox:" + title + ":" + text);
  }
  void EndProgram() override { AddEvent("end-program"); }

  std::string folder;
  std::string urlBox;
  std::vector<std::string> history;
  std::vector<Row> rows;
  int selected = -1;
  bool autoExport = false;
  int pumps = 0;
  std::function<void(const std::string&)> onEvent;  // runs after each event, on the thread that caused it
  std::string clipboard;
  std::vector<std::string> clipboardScript;
  bool clipboardOpens = true;
  std::string runDirectory;
  bool writesFail = false;
  std::function<void(const std::string& localPath)> beforeCreate;
  LocalTime now{2020, 5, 3, 12, 30, 45};

 private:
  std::string Local(const std::string& path) const {
    std::string p = path;
    for (char& c : p) {
      if (c == '\\') c = '/';
    }
    return p.empty() || p[0] == '/' ? p : folder + "/cwd/" + p;
  }

  std::recursive_mutex mutex;
  std::vector<std::string> events;
};

class FakePageFetcher : public PageFetcher {
 public:
  explicit FakePageFetcher(FakeResultWindow* log = nullptr) : window(log) {}

  std::string FetchText(const std::string& url) override { return Fetch(url); }
  std::string FetchBytes(const std::string& url) override { return Fetch(url); }

  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
  }

  std::map<std::string, std::string> replies;       // url -> reply; unknown urls give ""
  std::function<void(const std::string&)> onFetch;  // runs before the reply is handed out

 private:
  std::string Fetch(const std::string& url) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(url);
    }
    if (window) window->AddEvent("fetch:" + url);
    if (onFetch) onFetch(url);
    auto it = replies.find(url);
    return it == replies.end() ? std::string() : it->second;
  }

  FakeResultWindow* window;
  std::mutex mutex;
  std::vector<std::string> requests;
};

// A file-info service reply in the site's form: the title first, then one object per quality level.
struct ReplyLevel {
  std::string name, url, size;  // size: the raw JSON value ("12345678" or "\"n/a\"")
};
inline std::string ServiceReply(const std::string& title, const std::vector<ReplyLevel>& levels,
                                const std::string& before = "") {
  std::string text = "{" + before + "\"title\":\"" + title + "\",\"videoId\":1000001,\"videoFiles\":[";
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i) text += ",";
    text += "{\"qualityLevel\":" + std::to_string(i + 1) + ",\"qualityLevelName\":\"" + levels[i].name +
            "\",\"videoUrl\":\"" + levels[i].url + "\",\"fileSize\":" + levels[i].size +
            ",\"bitRate\":400,\"mediaType\":\"mp4\"}";
  }
  return text + "],\"status\":\"ok\"}";
}

// GBK texts used across the tests.
inline const std::string kPuQing = "\xC6\xD5\xC7\xE5";                              // 普清
inline const std::string kGaoQing = "\xB8\xDF\xC7\xE5";                             // 高清
inline const std::string kChaoQing = "\xB3\xAC\xC7\xE5";                            // 超清
inline const std::string kSunnyTitle = "\xC7\xE7\xCC\xEC\xB5\xC4\xD4\xBC\xB6\xA8";  // 晴天的约定

// A run's own state record as the main window hands it to a run: a new one for every run, kept alive to the
// end of the test program so that nested and parallel runs each have their own.
inline RunState& Fresh() {
  static std::mutex mutex;
  static std::deque<RunState> records;
  std::lock_guard<std::mutex> lock(mutex);
  return records.emplace_back();
}
