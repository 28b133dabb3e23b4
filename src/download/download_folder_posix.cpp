#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "download/download_folder.h"
#include "output/list_text.h"
#include "web/gb18030.h"

namespace {

class PosixFileSink : public FileSink {
 public:
  explicit PosixFileSink(int fd) : fd_(fd) {}
  ~PosixFileSink() override { close(fd_); }

  WriteResult Write(const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t written = write(fd_, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return errno == ENOSPC || errno == EDQUOT ? WriteResult::kDiskFull : WriteResult::kFailed;
      data += written;
      size -= static_cast<size_t>(written);
    }
    return WriteResult::kWritten;
  }

 private:
  int fd_;
};

class PosixDownloadFolder : public DownloadFolder {
 public:
  explicit PosixDownloadFolder(const std::string& path) : path_(Utf8FromCodePoints(CodePointsFromGb18030(path))) {}

  int64_t SizeOf(const std::string& name) override {
    struct stat info;
    if (stat(PathOf(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
  }

  std::unique_ptr<FileSink> Open(const std::string& name, bool append) override {
    const int fd = open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixFileSink>(fd);
  }

  std::string ReadText(const std::string& name) override {
    std::string text;
    FILE* file = fopen(PathOf(name).c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[512];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    fclose(file);
    return text;
  }

  bool WriteText(const std::string& name, const std::string& text) override {
    std::unique_ptr<FileSink> sink = Open(name, false);
    return sink && sink->Write(text.data(), text.size()) == WriteResult::kWritten;
  }

  void Remove(const std::string& name) override { unlink(PathOf(name).c_str()); }

  MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to) override {
    const std::string source = PathOf(from), target = PathOf(to);
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return MoveResult::kMoved;
    if (errno == EEXIST) return MoveResult::kTaken;
    if (errno != EINVAL && errno != ENOSYS) return MoveResult::kFailed;
    // File systems without RENAME_NOREPLACE: a hard link fails on a taken name just the same.
    if (link(source.c_str(), target.c_str()) != 0) return errno == EEXIST ? MoveResult::kTaken : MoveResult::kFailed;
    unlink(source.c_str());
    return MoveResult::kMoved;
  }

 private:
  std::string PathOf(const std::string& name) const {
    return path_ + "/" + Utf8FromCodePoints(CodePointsFromGb18030(name));
  }

  std::string path_;
};

}  // namespace

std::unique_ptr<DownloadFolder> OpenDownloadFolder(const std::string& path) {
  return std::make_unique<PosixDownloadFolder>(path);
}
