#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "cli/list_file.h"
#include "cli/write_all.h"

namespace {

// The new file is named for this process, beside the target so the move never crosses file systems.
std::string PartialPath(const std::string& path) { return path + ".partial-" + std::to_string(getpid()); }

bool ReadAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

ListFileResult WriteListFile(const std::string& path, const std::string& bytes, bool replace) {
  if (!replace && ListFileExists(path)) return ListFileResult::kExists;
  const std::string partial = PartialPath(path);
  const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ListFileResult::kFailed;
  const bool written = WriteAll(fd, bytes);
  if (close(fd) != 0 || !written) {
    unlink(partial.c_str());
    return ListFileResult::kFailed;
  }
  // A hard link never replaces a file, so a file made meanwhile is still kept.
  ListFileResult result = ListFileResult::kWritten;
  if (replace) {
    if (rename(partial.c_str(), path.c_str()) != 0) result = ListFileResult::kFailed;
  } else if (link(partial.c_str(), path.c_str()) != 0) {
    result = errno == EEXIST ? ListFileResult::kExists : ListFileResult::kFailed;
  }
  unlink(partial.c_str());
  return result;
}

bool ListFileExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool ReadInputFile(const std::string& path, std::string& bytes) {
  if (path == "-") return ReadAll(STDIN_FILENO, bytes);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadAll(fd, bytes);
  close(fd);
  return read;
}
