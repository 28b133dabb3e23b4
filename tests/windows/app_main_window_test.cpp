// MainWindow's operations for the runs, on the real controls, clipboard and files, called from a worker
// thread as the runs call them, with Chinese texts whatever the system's code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "app/command_ids.h"
#include "app/gbk_files.h"
#include "app/main_window.h"
#include "app/message_pump.h"
#include "web/wide_text_win.h"
#include "web/gb18030.h"

namespace {

const char kTitle[] = "\xB5\xDA\xD2\xBB\xB8\xF6MV";                   // 第一个MV
const char kQuality[] = "\xB3\xAC\xC7\xE5";                           // 超清
const char kAddress[] = "http://127.0.0.1/\xCA\xD3\xC6\xB5/video/1";  // http://127.0.0.1/视频/video/1

class AppMainWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create(GetModuleHandleW(nullptr), SW_HIDE)); }
  void TearDown() override {
    DestroyWindow(window_.handle());
    // Destroying MainWindow posts the quit message meant for the program's loop; drop it.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Runs `work` on a worker thread while this (the window's) thread keeps answering its messages.
  void OnWorker(const std::function<void(ResultWindow&)>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      work(window_.results());
      done = true;
    });
    while (!done) {
      PumpMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    worker.join();
  }

  MainWindow window_;
};

TEST_F(AppMainWindow, RowsFromAWorkerThread) {
  OnWorker([](ResultWindow& w) {
    EXPECT_EQ(w.RowCount(), 0);
    EXPECT_EQ(w.SelectedRow(), -1);
    const std::string longUrl(5000, 'u');
    std::vector<VideoRow> rows;
    for (int i = 0; i < 3; ++i) {
      VideoRow row;
      row.title = kTitle + std::to_string(i);
      row.quality = kQuality;
      row.size = "11.8MB";
      row.url = i == 0 ? longUrl : "http://v.example/" + std::to_string(i) + ".mp4";
      rows.push_back(row);
    }
    w.AppendRows(rows);
    EXPECT_EQ(w.RowCount(), 3);
    EXPECT_EQ(w.Cell(1, 0), std::string(kTitle) + "1");
    EXPECT_EQ(w.Cell(1, 1), kQuality);
    EXPECT_EQ(w.Cell(1, 2), "11.8MB");
    EXPECT_EQ(w.Cell(2, 3), "http://v.example/2.mp4");
    EXPECT_EQ(w.Cell(7, 0), "");
    EXPECT_EQ(w.Cell(0, 3), longUrl);
    w.DeleteRow(0);
    EXPECT_EQ(w.Cell(0, 0), std::string(kTitle) + "1");
    w.DeleteAllRows();
    EXPECT_EQ(w.RowCount(), 0);
  });
}

TEST_F(AppMainWindow, StatusAndUrlBoxFromAWorkerThread) {
  OnWorker([](ResultWindow& w) {
    EXPECT_EQ(w.UrlBoxText(), "\xBB\xF1\xC8\xA1MV\xB4\xD3\xD5\xE2\xC0\xEF\xBF\xAA\xCA\xBC");  // 获取MV从这里开始
    w.SetUrlBoxText(kAddress);
    EXPECT_EQ(w.UrlBoxText(), kAddress);
    EXPECT_EQ(w.UrlBoxItemCount(), 0);
    w.AddUrlBoxItem("b");
    w.AddUrlBoxItem(kAddress);
    w.AddUrlBoxItem("a");  // the list is not sorted: appended last
    EXPECT_EQ(w.UrlBoxItemCount(), 3);
    EXPECT_EQ(w.UrlBoxItem(1), kAddress);
    EXPECT_EQ(w.UrlBoxItem(2), "a");
    EXPECT_EQ(w.UrlBoxItem(3), "");
    w.DeleteUrlBoxItem(0);
    EXPECT_EQ(w.UrlBoxItem(0), kAddress);
    w.ShowStatus("A&B");
  });
  wchar_t status[64];
  GetWindowTextW(GetDlgItem(window_.handle(), 1005), status, 64);
  EXPECT_STREQ(status, L"A&B");
}

// The state is the item's check mark: what the operations set shows in the menu, and a mark set on the item
// by any other way is what they read.
TEST_F(AppMainWindow, AutoExportStateLivesInTheMenuItem) {
  ResultWindow& w = window_.results();
  const HMENU options = window_.menus().options;
  auto itemChecked = [&] { return (GetMenuState(options, kAutoExportItemId, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  for (bool checked : {true, false, true}) {
    w.SetAutoExportChecked(checked);
    EXPECT_EQ(itemChecked(), checked);
  }
  for (bool checked : {false, true, false}) {
    CheckMenuItem(options, kAutoExportItemId, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    EXPECT_EQ(w.AutoExportChecked(), checked);
  }
}

// Both formats the program puts on the clipboard, as another program reads them.
struct ClipboardFormats {
  std::wstring unicode;
  std::string bytes;
};

ClipboardFormats ReadClipboardFormats() {
  ClipboardFormats read;
  if (!OpenClipboard(nullptr)) return read;
  if (HANDLE unicode = GetClipboardData(CF_UNICODETEXT)) {
    read.unicode = static_cast<const wchar_t*>(GlobalLock(unicode));
    GlobalUnlock(unicode);
  }
  if (HANDLE bytes = GetClipboardData(CF_TEXT)) {
    read.bytes = static_cast<const char*>(GlobalLock(bytes));
    GlobalUnlock(bytes);
  }
  CloseClipboard();
  return read;
}

TEST_F(AppMainWindow, ClipboardCarriesUnicodeAndCodePage936Text) {
  ResultWindow& w = window_.results();
  ASSERT_TRUE(w.SetClipboardText(kAddress));
  const ClipboardFormats read = ReadClipboardFormats();
  EXPECT_EQ(read.unicode, L"http://127.0.0.1/\u89c6\u9891/video/1");
  EXPECT_EQ(read.bytes, kAddress);
  EXPECT_EQ(w.ClipboardText(), kAddress);
  ASSERT_TRUE(w.SetClipboardText("a\r\nb\r\n"));
  EXPECT_EQ(w.ClipboardText(), "a\r\nb\r\n");
}

// A title beyond GBK: CF_UNICODETEXT carries every character (the emoji as its surrogate pair), CF_TEXT has GBK
// bytes only (the system's best fit for the rest), and reading back gives the whole text.
TEST_F(AppMainWindow, ClipboardWideTextCarriesEveryScript) {
  ResultWindow& w = window_.results();
  const std::string text = "\x83\x32\x81\x31 Mot\x81\x30\x8B\x32rhead \x94\x39\xFC\x36\xD6\xD0";  // 소 Motörhead 😀中
  ASSERT_TRUE(w.SetClipboardText(text));
  const ClipboardFormats read = ReadClipboardFormats();
  EXPECT_EQ(read.unicode, L"\uC18C Mot\u00F6rhead \xD83D\xDE00\u4E2D");
  ASSERT_GE(read.bytes.size(), 2u);
  EXPECT_EQ(read.bytes.substr(read.bytes.size() - 2), "\xD6\xD0");
  for (size_t i = 0; i < read.bytes.size(); ++i) EXPECT_FALSE(IsGb18030FourByteAt(read.bytes, i)) << i;
  EXPECT_EQ(w.ClipboardText(), text);
}

// What the program puts on the clipboard is owned by MainWindow (Windows fails SetClipboardData after
// EmptyClipboard without an owner). While another program holds the clipboard open, a copy gives up after its
// brief retries, reports so and leaves the clipboard as it was.
TEST_F(AppMainWindow, ClipboardOwnerAndAnotherHolder) {
  ResultWindow& w = window_.results();
  ASSERT_TRUE(w.SetClipboardText("first"));
  EXPECT_EQ(GetClipboardOwner(), window_.handle());

  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    const BOOL held = OpenClipboard(nullptr);
    SetEvent(opened);
    WaitForSingleObject(release, INFINITE);
    if (held) CloseClipboard();
  });
  WaitForSingleObject(opened, INFINITE);
  EXPECT_FALSE(w.SetClipboardText("second"));
  EXPECT_EQ(w.ClipboardText(), "");
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  EXPECT_EQ(w.ClipboardText(), "first");
}

TEST_F(AppMainWindow, FilesWithChineseNames) {
  ResultWindow& w = window_.results();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string path = TextFromWide(std::wstring(temp) + L"lumora-\u4e0b\u8f7d\u5217\u8868.downlist");
  const std::string content = std::string("filename=") + kQuality + "-" + kTitle + "&fileurl=u\r\n";
  ASSERT_TRUE(w.WriteNewFile(path, content));
  EXPECT_TRUE(w.FileExists(path));
  std::string read;
  ASSERT_TRUE(w.ReadWholeFile(path, read));
  EXPECT_EQ(read, content);
  // A name that is taken keeps its file: the caller hears so and can take another name.
  EXPECT_EQ(w.WriteNewFile(path, "x").status, NewFileStatus::kNameTaken);
  ASSERT_TRUE(w.ReadWholeFile(path, read));
  EXPECT_EQ(read, content);
  w.DeleteFileAt(path);
  EXPECT_FALSE(w.FileExists(path));
  EXPECT_FALSE(w.ReadWholeFile(path, read));
  EXPECT_EQ(w.WriteNewFile(TextFromWide(std::wstring(temp) + L"no-such-folder\\x.txt"), "x").status,
            NewFileStatus::kFailed);
  EXPECT_FALSE(w.RunDirectory().empty());
  EXPECT_NE(w.RunDirectory().back(), '\\');
}

}  // namespace
