#include <windows.h>

#include "cli/list_file.h"
#include "cli/write_all.h"

namespace {

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], needed);
  return wide;
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool Close() {
    if (!ok()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

bool ReadAll(HANDLE handle, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) return GetLastError() == ERROR_BROKEN_PIPE;
    if (got == 0) return true;
    bytes.append(buffer, got);
  }
}

}  // namespace

ListFileResult WriteListFile(const std::string& path, const std::string& bytes, bool replace) {
  if (!replace && ListFileExists(path)) return ListFileResult::kExists;
  const std::wstring target = WideFromUtf8(path);
  const std::wstring partial = target + L".partial-" + std::to_wstring(GetCurrentProcessId());
  FileHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return ListFileResult::kFailed;
  const bool written = WriteAll(file.get(), bytes);
  if (!file.Close() || !written) {
    DeleteFileW(partial.c_str());
    return ListFileResult::kFailed;
  }
  // Without MOVEFILE_REPLACE_EXISTING the move never replaces a file, so a file made meanwhile is still kept.
  ListFileResult result = ListFileResult::kWritten;
  if (!MoveFileExW(partial.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    const DWORD error = GetLastError();
    result = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? ListFileResult::kExists
                                                                         : ListFileResult::kFailed;
    DeleteFileW(partial.c_str());
  }
  return result;
}

bool ListFileExists(const std::string& path) {
  return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ReadInputFile(const std::string& path, std::string& bytes) {
  if (path == "-") return ReadAll(GetStdHandle(STD_INPUT_HANDLE), bytes);
  FileHandle file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.ok() && ReadAll(file.get(), bytes);
}
