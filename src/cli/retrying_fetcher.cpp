#include "cli/retrying_fetcher.h"

#include <algorithm>

namespace {

// The file-info service answers an id it does not know with status 200 and this code in its JSON.
const char kNotFoundMarker[] = "\"code\":404";

bool IsServerError(int status) { return status >= 500 && status <= 599; }

std::string Reason(const CliReply& reply) {
  if (reply.status == 0) return reply.failure.empty() ? "no reply" : reply.failure;
  if (reply.status >= 400) return "HTTP " + std::to_string(reply.status);
  if (reply.body.find(kNotFoundMarker) != std::string::npos) return "not found";
  return std::string();
}

}  // namespace

std::string RetryingFetcher::Fetch(const std::string& url, bool asText) {
  std::chrono::milliseconds pause = kFirstPause;
  for (int attempt = 0;; ++attempt) {
    CliReply reply = fetcher_.Fetch(url, asText);
    const bool mayPass = reply.status == 0 ? reply.mayPass : IsServerError(reply.status);
    if (!mayPass || attempt >= retries_ || !Pause(pause)) {
      Remember(url, Reason(reply));
      return std::move(reply.body);
    }
    pause = std::min(pause * 2, kLongestPause);
  }
}

void RetryingFetcher::Abandon() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    isAbandoned_ = true;
  }
  abandoned_.notify_all();
  fetcher_.Abandon();
}

bool RetryingFetcher::Pause(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !abandoned_.wait_for(lock, delay, [this] { return isAbandoned_; });
}

void RetryingFetcher::Remember(const std::string& url, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (reason.empty()) {
    reasons_.erase(url);
  } else {
    reasons_[url] = reason;
  }
}

std::string RetryingFetcher::ReasonFor(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = reasons_.find(url);
  return found == reasons_.end() ? std::string() : found->second;
}
