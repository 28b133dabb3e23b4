#pragma once
// The target folder as the download engine sees it: sizes, files written in order, a small text file per
// partial download, and a move that never replaces. Names are the program's text (GB18030), one path component.
#include <cstdint>
#include <memory>
#include <string>

enum class WriteResult { kWritten, kDiskFull, kFailed };
enum class MoveResult { kMoved, kTaken, kFailed };

// One open file; closing it is the owner's last step (the destructor).
class FileSink {
 public:
  virtual ~FileSink() = default;
  virtual WriteResult Write(const char* data, size_t size) = 0;
};

class DownloadFolder {
 public:
  virtual ~DownloadFolder() = default;
  // The size of a regular file, -1 when there is none.
  virtual int64_t SizeOf(const std::string& name) = 0;
  // Opens for writing at the end, or emptied first; null when the folder refuses.
  virtual std::unique_ptr<FileSink> Open(const std::string& name, bool append) = 0;
  // Whole small files; ReadText gives "" for a missing one.
  virtual std::string ReadText(const std::string& name) = 0;
  virtual bool WriteText(const std::string& name, const std::string& text) = 0;
  virtual void Remove(const std::string& name) = 0;
  virtual MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to) = 0;
};

// The folder at `path` (the program's text) on this platform's file system.
std::unique_ptr<DownloadFolder> OpenDownloadFolder(const std::string& path);
