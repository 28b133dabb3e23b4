#pragma once
// config.ini beside the program, section "set": the theme colour ("color"), the auto-export option ("save"),
// the clipboard watch ("watch"), the videos a run asks about at once ("threads"), the download folder
// ("downloaddir") and the files downloaded at once ("downloads"). Read and written through the Windows profile functions; every call opens the
// file anew.
#include <string>

// Sets ConfigPath to `runDirectory` + "\config.ini" (MainWindow's creation handler, once).
void SetConfigPath(const std::string& runDirectory);
const std::string& ConfigPath();

// The value of `key` in section "set", or `defaultValue` when the file, section or key is missing. Values
// up to 10240 bytes are read whole. The profile reader drops white space around the value.
std::string ReadSetting(const char* key, const char* defaultValue = "");
// Creates the file and the section when missing and replaces the key's line. A failed write goes unnoticed.
void WriteSetting(const char* key, const std::string& value);

// "color" with default "14662942", read like atoi (a non-number gives 0): the colour applied at start.
int ReadSavedThemeColour();
// "save" is exactly "true" (case-sensitive): AutoExportItem starts checked.
bool ReadSavedAutoExport();
void WriteSavedAutoExport(bool checked);
// "watch" is exactly "true": the clipboard watch starts on.
bool ReadSavedClipboardWatch();
void WriteSavedClipboardWatch(bool checked);
// "threads": how many videos a run asks about at once, read like atoi and kept within 1..32; 8 when missing.
int ReadSavedRunThreads();

// "downloaddir": the folder the downloads go to, empty when none was chosen yet. The profile functions write
// the file in the system's code page, which cannot hold every character of a path, so the value keeps printable
// ASCII as it is and writes everything else (and "%") as percent escapes of its UTF-8 bytes.
std::wstring ReadSavedDownloadFolder();
void WriteSavedDownloadFolder(const std::wstring& folder);
std::string EscapedSettingText(const std::wstring& text);
// Escapes that do not spell UTF-8 stay as they are, so a path typed into the file by hand reads as typed.
std::wstring UnescapedSettingText(const std::wstring& text);
// "downloads": files downloaded at once, read like atoi and kept within 1..16; 3 when missing.
int ReadSavedDownloadsAtOnce();

constexpr char kColourKey[] = "color";
constexpr char kAutoExportKey[] = "save";
constexpr char kRunThreadsKey[] = "threads";
constexpr char kClipboardWatchKey[] = "watch";
constexpr char kDownloadFolderKey[] = "downloaddir";
constexpr char kDownloadsAtOnceKey[] = "downloads";
constexpr char kDefaultThemeColourText[] = "14662942";
