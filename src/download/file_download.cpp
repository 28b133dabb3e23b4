#include "download/file_download.h"

#include <algorithm>
#include <cctype>

#include "download/content_range.h"
#include "download/download_address.h"
#include "download/download_names.h"
#include "download/part_record.h"

namespace {

bool IsHtml(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  type.erase(0, std::min(type.size(), type.find_first_not_of(' ')));
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type == "text/html" || type == "application/xhtml+xml";
}

// What an attempt leads to.
enum class Next { kFinish, kRetry, kRestart, kFail };

struct Outcome {
  Next next = Next::kRetry;
  DownloadFailure failure = DownloadFailure::kNone;
};

class FileDownload : private TransferReceiver {
 public:
  FileDownload(const ListRow& row, const FileDownloadTools& tools, FileDownloadHost& host)
      : row_(row), tools_(tools), host_(host) {
    progress_.expected = row.bytes >= 0 ? row.bytes : -1;
  }

  void Run() {
    if (!ChooseName()) return;
    int failures = 0, restarts = 0;
    for (;;) {
      if (host_.Cancelled()) return End(DownloadState::kFailed, DownloadFailure::kCancelled);
      const Outcome outcome = Attempt();
      switch (outcome.next) {
        case Next::kFinish:
          return MoveIntoPlace();
        case Next::kFail:
          return End(DownloadState::kFailed, outcome.failure);
        case Next::kRestart:
          tools_.folder.Remove(PartFileName(progress_.name));
          tools_.folder.Remove(PartRecordName(progress_.name));
          progress_.done = 0;
          if (++restarts >= tools_.settings.attempts) return End(DownloadState::kFailed, DownloadFailure::kChanged);
          break;
        case Next::kRetry:
          if (written_ > 0) failures = 0;
          if (++failures >= tools_.settings.attempts) return End(DownloadState::kFailed, outcome.failure);
          tools_.sleeper.Wait(Backoff(failures));
          break;
      }
    }
  }

 private:
  std::chrono::milliseconds Backoff(int failures) const {
    std::chrono::milliseconds wait = tools_.settings.firstBackoff;
    for (int i = 1; i < failures && wait < tools_.settings.longestBackoff; ++i) wait *= 2;
    return std::min(wait, tools_.settings.longestBackoff);
  }

  // The first numbered name that is free, or the one already holding this file complete.
  bool ChooseName() {
    name_ = RowDownloadName(row_);
    for (number_ = 1; number_ <= kMaxNumberedNames; ++number_) {
      const std::string candidate = NumberedFileName(name_, number_);
      if (!host_.ClaimName(candidate)) continue;
      const int64_t size = tools_.folder.SizeOf(candidate);
      progress_.name = candidate;
      if (size < 0) return true;
      if (progress_.expected >= 0 && size == progress_.expected) {
        progress_.done = size;
        End(DownloadState::kAlreadyThere, DownloadFailure::kNone);
        return false;
      }
    }
    progress_.name.clear();
    End(DownloadState::kFailed, DownloadFailure::kNoFreeName);
    return false;
  }

  Outcome Attempt() {
    const std::string& name = progress_.name;
    from_ = std::max<int64_t>(0, tools_.folder.SizeOf(PartFileName(name)));
    record_ = ParsePartRecord(tools_.folder.ReadText(PartRecordName(name)));
    decided_ = false;
    replied_ = false;
    offset_ = 0;
    total_ = -1;
    written_ = 0;
    progress_.done = from_;
    progress_.state = DownloadState::kDownloading;
    host_.Report(progress_);

    const TransferRequest request{DownloadAddress(row_.url), from_, tools_.settings.referer, tools_.settings.userAgent};
    const TransferEnd end = tools_.transfer.Get(request, *this);
    sink_.reset();
    if (decided_) return outcome_;
    if (host_.Cancelled()) return {Next::kFail, DownloadFailure::kCancelled};
    switch (end) {
      case TransferEnd::kConnectFailed:
        return {Next::kRetry, DownloadFailure::kConnectFailed};
      case TransferEnd::kTimedOut:
        return {Next::kRetry, DownloadFailure::kTimedOut};
      case TransferEnd::kCut:
        return {Next::kRetry, DownloadFailure::kCut};
      case TransferEnd::kStopped:
        return {Next::kFail, DownloadFailure::kCancelled};
      case TransferEnd::kComplete:
        break;
    }
    const int64_t size = offset_ + written_;
    if (!replied_ || (total_ >= 0 && size < total_)) return {Next::kRetry, DownloadFailure::kCut};
    if (total_ >= 0 && size > total_) return {Next::kFail, DownloadFailure::kSizeMismatch};
    if (progress_.expected >= 0 && size != progress_.expected) return {Next::kFail, DownloadFailure::kSizeMismatch};
    return {Next::kFinish, DownloadFailure::kNone};
  }

  bool Decide(Next next, DownloadFailure failure = DownloadFailure::kNone) {
    decided_ = true;
    outcome_ = {next, failure};
    return false;
  }

  bool OnReply(const TransferReply& reply) override {
    replied_ = true;
    if (reply.status == 416) {
      // Nothing past the end: the partial file is whole when its size is the total the server names.
      const ContentRange range = ParseContentRange(reply.contentRange);
      const bool whole = from_ > 0 && range.total == from_ && (progress_.expected < 0 || progress_.expected == from_);
      return whole ? Decide(Next::kFinish) : Decide(Next::kRestart);
    }
    if (reply.status == 404) return Decide(Next::kFail, DownloadFailure::kNotFound);
    if (reply.status >= 500 && reply.status <= 599) return Decide(Next::kRetry, DownloadFailure::kServerError);
    if (reply.status != 200 && reply.status != 206) return Decide(Next::kFail, DownloadFailure::kHttpStatus);
    if (IsHtml(reply.contentType)) return Decide(Next::kFail, DownloadFailure::kHtmlReply);

    const bool append = reply.status == 206;
    if (append) {
      const ContentRange range = ParseContentRange(reply.contentRange);
      const bool changed =
          (!record_.etag.empty() && reply.etag != record_.etag) || (record_.total >= 0 && range.total != record_.total);
      if (range.first != from_ || range.total < 0 || changed) return Decide(Next::kRestart);
      offset_ = from_;
      total_ = range.total;
    } else {
      // A whole reply, asked for or not: the partial file starts over with it.
      offset_ = 0;
      total_ = reply.contentLength;
    }
    if (progress_.expected >= 0 && total_ >= 0 && total_ != progress_.expected) {
      return Decide(Next::kFail, DownloadFailure::kSizeMismatch);
    }
    sink_ = tools_.folder.Open(PartFileName(progress_.name), append);
    if (!sink_) return Decide(Next::kFail, DownloadFailure::kCannotCreate);
    // A part begun by this reply, or one continued without a record, gets this reply's record.
    const bool unrecorded = record_.etag.empty() && record_.total < 0;
    if ((!append || unrecorded) &&
        !tools_.folder.WriteText(PartRecordName(progress_.name), PartRecordText({reply.etag, total_}))) {
      return Decide(Next::kFail, DownloadFailure::kCannotCreate);
    }
    if (progress_.expected < 0) progress_.expected = total_;
    progress_.done = offset_;
    host_.Report(progress_);
    return true;
  }

  bool OnBody(const char* data, size_t size) override {
    if (decided_ || !sink_) return false;
    if (host_.Cancelled()) return Decide(Next::kFail, DownloadFailure::kCancelled);
    switch (sink_->Write(data, size)) {
      case WriteResult::kWritten:
        break;
      case WriteResult::kDiskFull:
        return Decide(Next::kFail, DownloadFailure::kDiskFull);
      case WriteResult::kFailed:
        return Decide(Next::kFail, DownloadFailure::kWriteFailed);
    }
    written_ += static_cast<int64_t>(size);
    progress_.done = offset_ + written_;
    host_.Report(progress_);
    return true;
  }

  // The partial file takes the chosen name, or the next free one when something took it meanwhile.
  void MoveIntoPlace() {
    const std::string part = PartFileName(progress_.name);
    const std::string record = PartRecordName(progress_.name);
    const int64_t size = tools_.folder.SizeOf(part);
    for (int number = number_; number <= kMaxNumberedNames; ++number) {
      const std::string target = NumberedFileName(name_, number);
      if (number != number_ && !host_.ClaimName(target)) continue;
      switch (tools_.folder.MoveWithoutReplacing(part, target)) {
        case MoveResult::kMoved:
          tools_.folder.Remove(record);
          progress_.name = target;
          progress_.done = size;
          if (progress_.expected < 0) progress_.expected = size;
          return End(DownloadState::kDone, DownloadFailure::kNone);
        case MoveResult::kTaken:
          continue;
        case MoveResult::kFailed:
          return End(DownloadState::kFailed, DownloadFailure::kMoveFailed);
      }
    }
    End(DownloadState::kFailed, DownloadFailure::kNoFreeName);
  }

  void End(DownloadState state, DownloadFailure failure) {
    progress_.state = state;
    progress_.failure = failure;
    host_.Report(progress_);
  }

  const ListRow& row_;
  const FileDownloadTools& tools_;
  FileDownloadHost& host_;
  FileProgress progress_;
  DownloadName name_;
  int number_ = 1;

  // The attempt under way.
  int64_t from_ = 0;
  PartRecord record_;
  std::unique_ptr<FileSink> sink_;
  bool decided_ = false;
  bool replied_ = false;
  Outcome outcome_;
  int64_t offset_ = 0;  // where this reply's body starts in the file
  int64_t total_ = -1;  // the whole file's size as this reply names it
  int64_t written_ = 0;
};

}  // namespace

void DownloadFile(const ListRow& row, const FileDownloadTools& tools, FileDownloadHost& host) {
  FileDownload(row, tools, host).Run();
}
