#include "download/backoff_sleeper.h"

void ClockSleeper::Wait(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(mutex_);
  woken_.wait_for(lock, delay, [this] { return interrupted_; });
}

void ClockSleeper::Interrupt() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    interrupted_ = true;
  }
  woken_.notify_all();
}
