#include "resolve/ordered_videos.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "regex/regex_matcher.h"
#include "resolve/result_window.h"
#include "resolve/run_cancel.h"
#include "resolve/video_info.h"
#include "resolve/video_observer.h"

namespace {

// How often a waiting run looks at its stop request; a cancelled fetch wakes it sooner.
constexpr std::chrono::milliseconds kCancelPoll{25};
// The most videos handed to the window in one step: the window answers nothing else while it takes them.
constexpr size_t kMostVideosPerStep = 8;

class OrderedResolution {
 public:
  OrderedResolution(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings, const RunState& state,
                    const std::vector<std::string>& ids, const std::function<void(int, int)>& beforeVideo)
      : window_(window),
        fetcher_(fetcher),
        settings_(settings),
        ids_(ids),
        beforeVideo_(beforeVideo),
        lastLevelOnly_(ListsLastLevelOnly(settings, state)),
        slots_(ids.size()) {}

  // Each video's progress text comes before its request, as the window has always shown it.
  bool OneAfterTheOther() {
    RegexMatcher matcher;
    for (size_t i = 0; i < ids_.size(); ++i) {
      if (Cancelled()) return false;
      if (beforeVideo_) beforeVideo_(Index(i), Count());
      VideoOutcome outcome = FetchVideo(fetcher_, settings_, ids_[i], lastLevelOnly_, matcher);
      if (Cancelled()) return false;
      window_.InOneStep([&] { Deliver(i, outcome); });
    }
    return !Cancelled();
  }

  bool Concurrently(int threadCount) {
    Helpers helpers(*this);
    helpers.Start(threadCount);
    size_t delivered = 0;
    while (delivered < ids_.size()) {
      std::vector<VideoOutcome> ready = NextReady(delivered);
      if (ready.empty()) break;
      // The ready videos go to the window in one step: one hand-over instead of one per video.
      const size_t before = delivered;
      window_.InOneStep([&] {
        for (const VideoOutcome& outcome : ready) {
          if (Cancelled()) break;
          if (beforeVideo_) beforeVideo_(Index(delivered), Count());
          Deliver(delivered++, outcome);
        }
      });
      if (delivered == before) break;  // the window dropped the step: this run is no longer its run
    }
    helpers.StopAndJoin();
    if (failure_) std::rethrow_exception(failure_);
    return delivered == ids_.size() && !Cancelled();
  }

 private:
  // The helper threads, stopped and joined on every way out of the run's thread, a throw from a step or an
  // observer included: a std::thread destroyed while joinable ends the process through std::terminate.
  class Helpers {
   public:
    explicit Helpers(OrderedResolution& resolution) : resolution_(resolution) {}
    ~Helpers() { StopAndJoin(); }
    Helpers(const Helpers&) = delete;
    Helpers& operator=(const Helpers&) = delete;

    // A thread that cannot be started stops the run with the failure, as a throwing fetch does.
    void Start(int count) {
      try {
        for (int t = 0; t < count; ++t) threads_.emplace_back([this] { resolution_.Work(); });
      } catch (...) {
        resolution_.Stop(std::current_exception());
      }
    }

    void StopAndJoin() {
      resolution_.Stop(nullptr);
      for (std::thread& thread : threads_) {
        if (thread.joinable()) thread.join();
      }
    }

   private:
    OrderedResolution& resolution_;
    std::vector<std::thread> threads_;
  };

  struct Slot {
    bool ready = false;
    VideoOutcome outcome;
  };

  bool Cancelled() const { return RunCancelled(settings_.cancel); }

  void Stop(std::exception_ptr failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure && !failure_) failure_ = failure;
    stopped_ = true;
    changed_.notify_all();
  }

  // One helper thread: takes the next video of the list until none is left, the run stops or a fetch throws.
  void Work() {
    try {
      RegexMatcher matcher;
      for (;;) {
        size_t i;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (stopped_ || next_ >= ids_.size() || Cancelled()) return;
          i = next_++;
        }
        VideoOutcome outcome = FetchVideo(fetcher_, settings_, ids_[i], lastLevelOnly_, matcher);
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[i].outcome = std::move(outcome);
        slots_[i].ready = true;
        changed_.notify_all();
      }
    } catch (...) {
      Stop(std::current_exception());
    }
  }

  // Waits for video `from` and takes it with the answered videos right after it, up to a step's worth; empty
  // once the run stops.
  std::vector<VideoOutcome> NextReady(size_t from) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!slots_[from].ready) {
      if (stopped_ || Cancelled()) return {};
      changed_.wait_for(lock, kCancelPoll);
    }
    if (stopped_ || Cancelled()) return {};
    std::vector<VideoOutcome> ready;
    const size_t end = std::min(slots_.size(), from + kMostVideosPerStep);
    for (size_t i = from; i < end && slots_[i].ready; ++i) ready.push_back(std::move(slots_[i].outcome));
    return ready;
  }

  int Index(size_t i) const { return static_cast<int>(i) + 1; }
  int Count() const { return static_cast<int>(ids_.size()); }

  void Deliver(size_t i, const VideoOutcome& outcome) {
    DeliverVideo(window_, outcome);
    if (settings_.observer) settings_.observer->OnVideo({Index(i), Count(), ids_[i], outcome.ok, outcome.rows});
  }

  ResultWindow& window_;
  PageFetcher& fetcher_;
  const RunSettings& settings_;
  const std::vector<std::string>& ids_;
  const std::function<void(int, int)>& beforeVideo_;
  const bool lastLevelOnly_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  size_t next_ = 0;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

bool ResolveVideosInOrder(ResultWindow& window, PageFetcher& fetcher, const RunSettings& settings,
                          const RunState& state, const std::vector<std::string>& ids,
                          const std::function<void(int i, int n)>& beforeVideo) {
  OrderedResolution resolution(window, fetcher, settings, state, ids, beforeVideo);
  const int threads = std::min<int>(std::clamp(settings.threads, 1, kMaxRunThreads), static_cast<int>(ids.size()));
  return threads <= 1 ? resolution.OneAfterTheOther() : resolution.Concurrently(threads);
}
