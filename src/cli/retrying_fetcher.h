#pragma once
// The fetcher lumora-cli's runs use: asks again after a failure that may pass (a connection refused, dropped
// or timed out, a 5xx reply), waiting longer each time, and remembers why each address's last answer was no
// good so a failed video or page can be named with its reason.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "cli/cli_fetcher.h"
#include "resolve/page_fetcher.h"

class RetryingFetcher : public PageFetcher {
 public:
  // The first wait; each further one is twice as long, up to kLongestPause.
  static constexpr std::chrono::milliseconds kFirstPause{500};
  static constexpr std::chrono::milliseconds kLongestPause{8000};

  // Up to `retries` requests more after the first.
  RetryingFetcher(CliFetcher& fetcher, int retries) : fetcher_(fetcher), retries_(retries) {}

  std::string FetchText(const std::string& url) override { return Fetch(url, true); }
  std::string FetchBytes(const std::string& url) override { return Fetch(url, false); }
  void Abandon() override;

  // "HTTP 404", "timed out", "not found" (the service's answer for an id it does not know), ...; empty when the
  // last answer for `url` was a good one or `url` was never asked for.
  std::string ReasonFor(const std::string& url);

 protected:
  // Waits before asking again; false when the run was abandoned first.
  virtual bool Pause(std::chrono::milliseconds delay);

 private:
  std::string Fetch(const std::string& url, bool asText);
  void Remember(const std::string& url, const std::string& reason);

  CliFetcher& fetcher_;
  const int retries_;
  std::mutex mutex_;
  std::condition_variable abandoned_;
  bool isAbandoned_ = false;
  std::map<std::string, std::string> reasons_;
};
