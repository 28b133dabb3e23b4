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
    DeleteFileAt(ConfigPath());
    RemoveDirectoryW(folder_.c_str());
  }
  void WriteConfig(const std::string& text) {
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
  WriteSavedAutoExport(true);
  EXPECT_EQ(ConfigText(), "[set]\r\nsave=true\r\n");
  WriteConfig("[set]\r\ncolor=8854111\r\nsave=True\r\n");
  WriteSavedAutoExport(false);
  EXPECT_EQ(ConfigText(), "[set]\r\ncolor=8854111\r\nsave=false\r\n");
  EXPECT_EQ(ReadSetting(kColourKey), "8854111");
}

}  // namespace
