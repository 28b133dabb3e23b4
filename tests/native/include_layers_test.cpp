// The folders of src/ form layers that only point down: web <- regex <- resolve <- output <- download <- app (and cli) and
// image <- skin <- skin/controls <- app. Reads every #include "..." line of src/ and fails on one that
// reaches a folder its own folder may not use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each folder may include, itself and the layers below it. The Windows side may use the core's wide-text
// helpers of web/ as well.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"web", {"web"}},
    {"regex", {"regex", "web"}},
    {"resolve", {"resolve", "regex", "web"}},
    {"output", {"output", "resolve", "regex", "web"}},
    {"download", {"download", "output", "resolve", "regex", "web"}},
    {"image", {"image"}},
    {"skin", {"skin", "image", "web"}},
    {"skin/controls", {"skin/controls", "skin", "image", "web"}},
    {"app", {"app", "download", "output", "resolve", "regex", "web", "skin/controls", "skin", "image"}},
    // The command line stands beside the window, on the same core.
    {"cli", {"cli", "download", "output", "resolve", "regex", "web"}},
};

// The name in a line `#include "name"`; empty for any other line.
std::string QuotedInclude(const std::string& line) {
  const size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line[hash] != '#') return {};
  const size_t word = line.find_first_not_of(" \t", hash + 1);
  if (word == std::string::npos || line.compare(word, 7, "include") != 0) return {};
  const size_t open = line.find_first_not_of(" \t", word + 7);
  if (open == std::string::npos || line[open] != '"') return {};
  const size_t close = line.find('"', open + 1);
  return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

// The folder of a path below src/: "skin/controls" for files there, else the first component.
std::string FolderOf(const std::string& path) {
  if (path.rfind("skin/controls/", 0) == 0) return "skin/controls";
  const size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

TEST(IncludeLayers, NoFolderIncludesALayerAboveIt) {
  const fs::path src = fs::path(LUMORA_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::vector<std::string> upward;
  int filesRead = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), src).generic_string();
    const auto allowed = kMayInclude.find(FolderOf(file));
    ASSERT_NE(allowed, kMayInclude.end()) << "a folder the layers do not name: " << file;
    ++filesRead;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string included = QuotedInclude(line);
      const std::string target = FolderOf(included);
      // Same-folder names without a folder, generated headers and assets are not layers.
      if (target.empty() || kMayInclude.count(target) == 0) continue;
      if (allowed->second.count(target)) continue;
      upward.push_back(file + ":" + std::to_string(number) + ": " + included);
    }
  }
  EXPECT_GT(filesRead, 100);
  EXPECT_TRUE(upward.empty()) << [&] {
    std::string all;
    for (const std::string& u : upward) all += "\n  " + u;
    return "includes that point up:" + all;
  }();
}

}  // namespace
