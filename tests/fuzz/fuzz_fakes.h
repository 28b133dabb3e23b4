#pragma once
// What the run harnesses plug into the runs: the native tier's main window on plain vectors, and a fetcher
// that hands out pages from the fuzzer's input, counts its requests and stops the process past a bound, so
// a page that makes a run endless is a finding, not a hang. The runs fetch from several threads at once: the
// count is atomic and the pages are only read.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "../native/resolve_fakes.h"
#include "resolve/page_fetcher.h"

class CountingFetcher : public PageFetcher {
 public:
  CountingFetcher(int bound, std::function<std::string(const std::string& url)> page)
      : bound_(bound), page_(std::move(page)) {}

  std::string FetchText(const std::string& url) override { return Fetch(url); }
  std::string FetchBytes(const std::string& url) override { return Fetch(url); }
  int requests() const { return requests_.load(); }

 private:
  std::string Fetch(const std::string& url) {
    if (++requests_ > bound_) {
      std::fprintf(stderr, "more than %d requests in one run, the last for %s\n", bound_, url.c_str());
      std::abort();
    }
    return page_(url);
  }

  const int bound_;
  std::atomic<int> requests_{0};
  std::function<std::string(const std::string&)> page_;
};
