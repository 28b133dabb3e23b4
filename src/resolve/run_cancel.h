#pragma once
// A run's stop request. Set once, from any thread (a new run, Esc, the window closing); the run reads it at
// every step. The action given to OnCancel (abandoning the run's requests in flight) runs once, on the thread
// that cancels, or at once when the run was cancelled before it was given. It runs under the lock, so once
// OnCancel(nullptr) has returned, no earlier action is running or will run: what it used may go.
#include <atomic>
#include <functional>
#include <mutex>

class RunCancel {
 public:
  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_.exchange(true)) return;
    if (onCancel_) onCancel_();
    onCancel_ = nullptr;
  }

  bool Cancelled() const { return cancelled_.load(); }

  void OnCancel(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!cancelled_) {
      onCancel_ = std::move(action);
    } else if (action) {
      action();
    }
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> cancelled_{false};
  std::function<void()> onCancel_;
};

// A run given no stop request runs to its end.
inline bool RunCancelled(const RunCancel* cancel) { return cancel && cancel->Cancelled(); }
