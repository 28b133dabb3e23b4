#include "download/download_progress.h"

DownloadTotals TotalsOf(const std::vector<FileProgress>& files) {
  DownloadTotals totals;
  for (const FileProgress& file : files) {
    switch (file.state) {
      case DownloadState::kWaiting: ++totals.waiting; break;
      case DownloadState::kDownloading: ++totals.downloading; break;
      case DownloadState::kDone: ++totals.done; break;
      case DownloadState::kAlreadyThere: ++totals.alreadyThere; break;
      case DownloadState::kFailed: ++totals.failed; break;
    }
    totals.bytesDone += file.done;
    if (file.expected >= 0) totals.bytesExpected += file.expected;
  }
  return totals;
}

const char* DownloadFailureName(DownloadFailure failure) {
  switch (failure) {
    case DownloadFailure::kNone: return "none";
    case DownloadFailure::kConnectFailed: return "connection failed";
    case DownloadFailure::kTimedOut: return "timed out";
    case DownloadFailure::kCut: return "body cut short";
    case DownloadFailure::kServerError: return "server error";
    case DownloadFailure::kNotFound: return "not found";
    case DownloadFailure::kHttpStatus: return "unexpected status";
    case DownloadFailure::kHtmlReply: return "a page instead of a video";
    case DownloadFailure::kSizeMismatch: return "size differs";
    case DownloadFailure::kChanged: return "file keeps changing";
    case DownloadFailure::kDiskFull: return "disk full";
    case DownloadFailure::kWriteFailed: return "write failed";
    case DownloadFailure::kCannotCreate: return "folder not writable";
    case DownloadFailure::kNoFreeName: return "no free name";
    case DownloadFailure::kMoveFailed: return "cannot move into place";
    case DownloadFailure::kCancelled: return "cancelled";
  }
  return "?";
}
