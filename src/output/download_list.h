#pragma once
// The ".downlist" export of the result list (the format: list_format_downlist.h), for a download manager to
// import. The file is named by the local date and time.
#include <string>
#include <vector>

#include "output/list_row.h"
#include "resolve/result_window.h"

// "2020年5月3日12时30分45秒": the trailing zero parts (seconds, then minutes, then the hour) are left out.
std::string DateTimeText(const ResultWindow::LocalTime& time);

// The file's bytes for the rows of the list, taken in one step.
std::string DownloadListText(ResultWindow& window);

// Writes the list (two rows or more) to "<date and time>.downlist" in the current directory, never over an
// earlier export (" (2)", " (3)", ... before the ending), and says in StatusLine whether the file was made.
void ExportDownloadList(ResultWindow& window);

// The end of a list run: when the run reached its end text and AutoExportItem is checked, the list is exported,
// after that text.
void ExportAfterRun(ResultWindow& window, bool runFinished);

inline constexpr char kExportDoneText[] =
    "\xCF\xC2\xD4\xD8\xC1\xD0\xB1\xED\xCE\xC4\xBC\xFE\xD2\xD1\xC9\xFA\xB3\xC9\xA3\xA1";  // 下载列表文件已生成！
inline constexpr char kExportFailedText[] =
    "\xCF\xC2\xD4\xD8\xC1\xD0\xB1\xED\xCE\xC4\xBC\xFE\xC9\xFA\xB3\xC9\xCA\xA7\xB0\xDC\xA3\xA1";  // 下载列表文件生成失败！
