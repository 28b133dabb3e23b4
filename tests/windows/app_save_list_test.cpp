// A saved list reaches any path the Save dialog can give, replaces a file only with a whole list, and leaves no
// partial file behind, whatever an earlier failure left there.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/save_list_dialog.h"

namespace {

// A fresh folder whose name GBK cannot hold (ñ, Hangul), removed with everything in it at the end.
class SaveListFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"lumora-Nu\u00f1o \uc74c\uc545-" + std::to_wstring(GetCurrentProcessId());
    RemoveAll(folder_);
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  }
  void TearDown() override { RemoveAll(folder_); }

  std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }

  // The names in the folder, sorted.
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Bytes(const std::wstring& path) {
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "(none)";
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
  }

  static void WriteFileAt(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }

  static void RemoveAll(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring inner = path + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveAll(inner);
        } else {
          DeleteFileW(inner.c_str());
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
  }

  std::wstring folder_;
};

TEST_F(SaveListFolder, AListReachesAFolderGbkCannotNameAndLeavesOnlyItself) {
  const std::wstring list = Path(L"\u5217\u8868 \u00e9t\u00e9.txt");  // 列表 été.txt
  ASSERT_TRUE(WriteListReplacing(list, "u1\r\nu2\r\n"));
  EXPECT_EQ(Bytes(list), "u1\r\nu2\r\n");
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"\u5217\u8868 \u00e9t\u00e9.txt"});
}

TEST_F(SaveListFolder, WhatAnEarlierFailureLeftDoesNotBlockTheNextSave) {
  const std::wstring list = Path(L"list.txt");
  // A folder and files under the names a partial file could have had, and the list's earlier version.
  ASSERT_TRUE(CreateDirectoryW(Path(L"list.txt.part").c_str(), nullptr));
  const std::wstring process = std::to_wstring(GetCurrentProcessId());
  constexpr int kStaleFiles = 20;
  for (int save = 1; save <= kStaleFiles; ++save) {
    WriteFileAt(Path(L"list.txt." + process + L"-" + std::to_wstring(save) + L"-1.part"), "stale");
  }
  WriteFileAt(list, "earlier list, longer than the new one\r\n");
  ASSERT_TRUE(WriteListReplacing(list, "new\r\n"));
  EXPECT_EQ(Bytes(list), "new\r\n");
  ASSERT_TRUE(WriteListReplacing(list, "newer\r\n"));
  EXPECT_EQ(Bytes(list), "newer\r\n");
  // The list and the leftovers, untouched, and nothing of the saves' own.
  EXPECT_EQ(Names().size(), 2u + kStaleFiles);
  EXPECT_EQ(Bytes(Path(L"list.txt." + process + L"-1-1.part")), "stale");
}

TEST_F(SaveListFolder, AFailedSaveLeavesNoPartialFileAndTheTargetAsItWas) {
  // The chosen name is a folder: the list cannot take its place.
  const std::wstring target = Path(L"taken");
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
  EXPECT_FALSE(WriteListReplacing(target, "list\r\n"));
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"taken"});
  EXPECT_TRUE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  // A folder that does not exist: nothing is made anywhere.
  EXPECT_FALSE(WriteListReplacing(Path(L"missing\\list.txt"), "list\r\n"));
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"taken"});
}

}  // namespace
