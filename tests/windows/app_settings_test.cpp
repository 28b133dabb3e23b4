// config.ini as the program reads it at start and writes it from AutoExportItem.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>

#include "app/about_window.h"
#include "app/gbk_files.h"
#include "app/settings_file.h"
#include "web/wide_text_win.h"

namespace {

// Checks how settings pass through config.ini, in both directions. The fixture points the config
// path at a folder of this process before each test. A test then either writes raw file text and
// reads it through the typed readers, or calls a writer and looks at the raw text or reads the
// value back. Conversions that need no file, the about colour and the escaping, are tested without
// the fixture.
class AppSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // A folder with a Chinese name: the path goes through code page 936, whatever the system's own.
    folder_ = std::wstring(temp) + L"lumora-settings-\u8bbe\u7f6e-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    SetConfigPath(TextFromWide(folder_));
  }
  void TearDown() override {
    // The file goes first, since RemoveDirectoryW removes only an empty folder.
    DeleteFileAt(ConfigPath());
    RemoveDirectoryW(folder_.c_str());
  }
  void WriteConfig(const std::string& text) {
    // WriteNewFile does not replace a file whose name is taken, so the one from the case before
    // must go first.
    DeleteFileAt(ConfigPath());
    ASSERT_TRUE(WriteNewFile(ConfigPath(), text));
  }
  std::string ConfigText() {
    std::string text;
    ReadWholeFile(ConfigPath(), text);
    return text;
  }

  std::wstring folder_;
};

TEST_F(AppSettingsFile, ThemeColourAtStart) {
  EXPECT_EQ(ReadSavedThemeColour(), 14662942) << "no file: the default theme";
  // Leading digits count and the rest is dropped: 15507712abc gives 15507712. A key that is there
  // without a number gives 0, while a key missing from [set] gives the default theme, even if
  // another section has it.
  const struct {
    const char* file;
    int colour;
  } cases[] = {
      {"[set]\r\ncolor=8854111\r\n", 8854111},
      {"[set]\r\ncolor= 8854111\r\n", 8854111},
      {"[set]\r\ncolor=15507712abc\r\n", 15507712},
      {"[set]\r\ncolor=blue\r\n", 0},
      {"[set]\r\ncolor=\r\n", 0},
      {"[set]\r\ncolor=-5\r\n", -5},
      {"[set]\r\nsave=true\r\n", 14662942},
      {"[other]\r\ncolor=8854111\r\n", 14662942},
  };
  for (const auto& c : cases) {
    WriteConfig(c.file);
    EXPECT_EQ(ReadSavedThemeColour(), c.colour) << c.file;
  }
}

// The result stops at INT_MIN: INT_MIN + 10 still reaches it exactly, but INT_MIN + 9 less 10
// would overflow a signed int.
TEST(AboutColour, TenBelowTheSavedColourWithoutOverflow) {
  const struct {
    int saved, about;
  } cases[] = {
      {8854111, 8854101}, {14662942, 14662932}, {0, -10}, {INT_MAX, INT_MAX - 10},
      {INT_MIN + 10, INT_MIN}, {INT_MIN + 9, INT_MIN}, {INT_MIN, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(AboutColour(c.saved), c.about) << c.saved;
}

TEST_F(AppSettingsFile, AutoExportOnlyForExactTrue) {
  EXPECT_FALSE(ReadSavedAutoExport());
  // White space around the value is dropped, but the comparison is case-sensitive and 1 does not
  // stand for true.
  const struct {
    const char* file;
    bool checked;
  } cases[] = {
      {"[set]\r\nsave=true\r\n", true},  {"[set]\r\nsave = true \r\n", true}, {"[set]\r\nsave=True\r\n", false},
      {"[set]\r\nsave=TRUE\r\n", false}, {"[set]\r\nsave=1\r\n", false},      {"[set]\r\nsave=\r\n", false},
      {"[set]\r\ncolor=1\r\n", false},
  };
  for (const auto& c : cases) {
    WriteConfig(c.file);
    EXPECT_EQ(ReadSavedAutoExport(), c.checked) << c.file;
  }
}

TEST_F(AppSettingsFile, WritingCreatesTheFileAndReplacesTheLineInPlace) {
  // No file exists yet, so this call has to make the section as well as the key.
  WriteSavedAutoExport(true);
  EXPECT_EQ(ConfigText(), "[set]\r\nsave=true\r\n");
  WriteConfig("[set]\r\ncolor=8854111\r\nsave=True\r\n");
  // The old line reads True, which counts as off, yet it is replaced and not joined by a second
  // save line.
  WriteSavedAutoExport(false);
  EXPECT_EQ(ConfigText(), "[set]\r\ncolor=8854111\r\nsave=false\r\n");
  EXPECT_EQ(ReadSetting(kColourKey), "8854111");
}

}  // namespace

// The download folder survives the file's code page: every character of a path, Korean and emoji included,
// comes back as it was, and the other keys of the file stay.
TEST_F(AppSettingsFile, DownloadFolderKeepsEveryCharacter) {
  EXPECT_EQ(ReadSavedDownloadFolder(), L"") << "no file";
  // The colour line is there so that the loop can see that another key outlives each write.
  WriteConfig("[set]\r\ncolor=8854111\r\n");
  // The percent signs matter: if a%41b were stored unescaped, it would come back as aAb.
  const std::wstring folders[] = {
      L"C:\\Users\\me\\Videos",
      L"D:\\Nu\u00f1o \uc74c\uc545",
      L"D:\\\u4e0b\u8f7d\\100%\\\U0001F3B5",
      L"\\\\server\\share\\a%41b",
  };
  for (const std::wstring& folder : folders) {
    WriteSavedDownloadFolder(folder);
    EXPECT_EQ(ReadSavedDownloadFolder(), folder) << TextFromWide(folder);
    EXPECT_EQ(ReadSavedThemeColour(), 8854111);
    // The file holds printable ASCII only, whatever the folder's name.
    for (const unsigned char c : ConfigText()) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << c;
  }
  // A path written into the file by hand reads as written where its escapes spell no UTF-8.
  WriteConfig("[set]\r\ndownloaddir=E:\\50%off\\%E9%9F\\%zz\r\n");
  // %of and %zz are not hex, and %E9%9F is only two bytes of a three-byte UTF-8 character, so the
  // text stays as it is.
  EXPECT_EQ(ReadSavedDownloadFolder(), L"E:\\50%off\\%E9%9F\\%zz");
}

TEST(SettingText, EscapesAsUtf8Bytes) {
  // Each byte of the UTF-8 form becomes its own escape, so U+00F1 gives %C3%B1. The percent sign
  // is escaped too, which keeps the way back unambiguous; spaces and backslashes stay.
  const struct {
    const wchar_t* text;
    const char* escaped;
  } cases[] = {
      {L"", ""},
      {L"C:\\a b", "C:\\a b"},
      {L"100%", "100%25"},
      {L"\u00f1", "%C3%B1"},
      {L"\uc74c", "%EC%9D%8C"},
      {L"\U0001F3B5", "%F0%9F%8E%B5"},
      {L"\t", "%09"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapedSettingText(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(UnescapedSettingText(WideFromText(c.escaped)), c.text) << c.escaped;
  }
}

TEST_F(AppSettingsFile, DownloadsAtOnceClampedToOneToSixteen) {
  EXPECT_EQ(ReadSavedDownloadsAtOnce(), 3) << "no file";
  // An empty value counts as not set and gives 3, unlike the colour, where it gives 0. Text
  // without a number gives the lower bound, 1. 99999999999 does not fit a 32-bit int and still has
  // to give 16.
  const struct {
    const char* file;
    int files;
  } cases[] = {
      {"[set]\r\ndownloads=5\r\n", 5},   {"[set]\r\ndownloads=1\r\n", 1},   {"[set]\r\ndownloads=16\r\n", 16},
      {"[set]\r\ndownloads=0\r\n", 1},   {"[set]\r\ndownloads=-4\r\n", 1},  {"[set]\r\ndownloads=17\r\n", 16},
      {"[set]\r\ndownloads=99999999999\r\n", 16}, {"[set]\r\ndownloads=\r\n", 3}, {"[set]\r\ndownloads=x\r\n", 1},
  };
  for (const auto& c : cases) {
    WriteConfig(c.file);
    EXPECT_EQ(ReadSavedDownloadsAtOnce(), c.files) << c.file;
  }
}
