// GBK bytes written as escapes so the source stays plain ASCII; the comment shows the text.
#include "app/download_texts.h"

#include <cstdio>

const char kDownloadWindowTitle[] = "\xCF\xC2\xD4\xD8";  // 下载
const char kStopAllButtonText[] = "\xC8\xAB\xB2\xBF\xCD\xA3\xD6\xB9";  // 全部停止
const char kGoOnButtonText[] = "\xBC\xCC\xD0\xF8";  // 继续
const char kOpenFolderButtonText[] = "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE\xBC\xD0";  // 打开文件夹
const char kClearFinishedButtonText[] = "\xC7\xE5\xB3\xFD\xD2\xD1\xCD\xEA\xB3\xC9";  // 清除已完成
const char kFileColumnHeader[] = "\xCE\xC4\xBC\xFE";  // 文件
const char kProgressColumnHeader[] = "\xBD\xF8\xB6\xC8";  // 进度
const char kDownloadSizeColumnHeader[] = "\xB4\xF3\xD0\xA1";  // 大小
const char kSpeedColumnHeader[] = "\xCB\xD9\xB6\xC8";  // 速度
const char kStateColumnHeader[] = "\xD7\xB4\xCC\xAC";  // 状态
const char kDownloadFolderName[] = "\xCF\xC2\xD4\xD8";  // 下载
const char kPickFolderTitle[] = "\xD1\xA1\xD4\xF1\xCF\xC2\xD4\xD8\xCE\xC4\xBC\xFE\xBC\xD0";  // 选择下载文件夹
const char kCloseWhileDownloadingText[] = "\xBB\xB9\xD3\xD0\xCE\xC4\xBC\xFE\xD5\xFD\xD4\xDA\xCF\xC2\xD4\xD8\xA1\xA3\xCD\xCB\xB3\xF6\xBA\xF3\xCF\xC2\xD4\xD8\xCD\xA3\xD6\xB9\xA3\xAC\xCE\xB4\xCD\xEA\xB3\xC9\xB5\xC4\xB2\xBF\xB7\xD6\xBB\xE1\xB1\xA3\xC1\xF4\xA3\xAC\xCF\xC2\xB4\xCE\xB5\xE3\xA1\xB0\xBC\xCC\xD0\xF8\xA1\xB1\xBF\xC9\xBD\xD3\xD7\xC5\xCF\xC2\xD4\xD8\xA1\xA3\x0D\x0A\xC8\xB7\xB6\xA8\xCD\xCB\xB3\xF6\xC2\xF0\xA3\xBF";  // 还有文件正在下载。退出后下载停止，未完成的部分会保留，下次点“继续”可接着下载。 确定退出吗？
const char kCloseWhileDownloadingTitle[] = "\xCD\xCB\xB3\xF6";  // 退出
const char kDownloadTotalWord[] = "\xCF\xC2\xD4\xD8 ";  // "下载 "
const char kDownloadFilesWord[] = " \xB8\xF6\xCE\xC4\xBC\xFE\xA3\xAC";  // " 个文件，"
const char kDownloadComma[] = "\xA3\xAC";  // "，"
const char kDownloadFailedWord[] = "\xA3\xAC\xCA\xA7\xB0\xDC ";  // "，失败 "

std::string DownloadStateText(const FileProgress& file) {
  switch (file.state) {
    case DownloadState::kWaiting:
      return "waiting";
    case DownloadState::kDownloading:
      return "downloading";
    case DownloadState::kDone:
    case DownloadState::kAlreadyThere:
      return "done";
    case DownloadState::kFailed:
      break;
  }
  return std::string("failed: ") + DownloadFailureName(file.failure);
}

std::string MegabytesText(int64_t bytes) {
  char text[32];
  snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes < 0 ? 0 : bytes) / 1048576.0);
  return text;
}

std::string DownloadSizeText(const FileProgress& file) {
  if (file.expected < 0) return MegabytesText(file.done) + " MB";
  return MegabytesText(file.done) + "/" + MegabytesText(file.expected) + " MB";
}

std::string SpeedText(double bytesPerSecond) {
  if (!(bytesPerSecond > 0)) return {};
  char text[32];
  if (bytesPerSecond < 1048576.0) {
    snprintf(text, sizeof text, "%.0f KB/s", bytesPerSecond / 1024.0);
  } else {
    snprintf(text, sizeof text, "%.1f MB/s", bytesPerSecond / 1048576.0);
  }
  return text;
}

int PercentOf(int64_t done, int64_t expected) {
  if (expected <= 0 || done <= 0) return 0;
  if (done >= expected) return 100;
  return static_cast<int>(done * 100 / expected);
}

std::string DownloadTotalText(const DownloadTotals& totals, int files, bool failures) {
  std::string line = kDownloadTotalWord + std::to_string(totals.done + totals.alreadyThere) + "/" +
                     std::to_string(files) + kDownloadFilesWord + MegabytesText(totals.bytesDone) + "/" +
                     MegabytesText(totals.bytesExpected) + " MB" + kDownloadComma +
                     std::to_string(PercentOf(totals.bytesDone, totals.bytesExpected)) + "%";
  if (failures && totals.failed > 0) line += kDownloadFailedWord + std::to_string(totals.failed);
  return line;
}
