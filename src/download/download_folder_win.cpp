#include <windows.h>

#include "download/download_folder.h"
#include "web/wide_text_win.h"

namespace {

// The one owner of a file handle.
class WinFileSink : public FileSink {
 public:
  explicit WinFileSink(HANDLE file) : file_(file) {}
  ~WinFileSink() override { CloseHandle(file_); }

  WriteResult Write(const char* data, size_t size) override {
    while (size > 0) {
      const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(file_, data, chunk, &written, nullptr)) {
        const DWORD error = GetLastError();
        return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? WriteResult::kDiskFull
                                                                           : WriteResult::kFailed;
      }
      data += written;
      size -= written;
    }
    return WriteResult::kWritten;
  }

 private:
  HANDLE file_;
};

class WinDownloadFolder : public DownloadFolder {
 public:
  explicit WinDownloadFolder(const std::string& path) : path_(WideFromText(path)) {}

  int64_t SizeOf(const std::string& name) override {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(PathOf(name).c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  std::unique_ptr<FileSink> Open(const std::string& name, bool append) override {
    const HANDLE file = CreateFileW(PathOf(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    // SetFilePointerEx: the plain call cannot name a position past 4 GiB.
    LARGE_INTEGER none = {};
    if (append && !SetFilePointerEx(file, none, nullptr, FILE_END)) {
      CloseHandle(file);
      return nullptr;
    }
    return std::make_unique<WinFileSink>(file);
  }

  std::string ReadText(const std::string& name) override {
    std::string text;
    const HANDLE file = CreateFileW(PathOf(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
  }

  bool WriteText(const std::string& name, const std::string& text) override {
    std::unique_ptr<FileSink> sink = Open(name, false);
    return sink && sink->Write(text.data(), text.size()) == WriteResult::kWritten;
  }

  void Remove(const std::string& name) override { DeleteFileW(PathOf(name).c_str()); }

  MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to) override {
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name instead of replacing it.
    if (MoveFileExW(PathOf(from).c_str(), PathOf(to).c_str(), 0)) return MoveResult::kMoved;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? MoveResult::kTaken : MoveResult::kFailed;
  }

 private:
  std::wstring PathOf(const std::string& name) const {
    const bool separated = !path_.empty() && (path_.back() == L'\\' || path_.back() == L'/');
    return path_ + (separated ? L"" : L"\\") + WideFromText(name);
  }

  std::wstring path_;
};

}  // namespace

std::unique_ptr<DownloadFolder> OpenDownloadFolder(const std::string& path) {
  return std::make_unique<WinDownloadFolder>(path);
}
