#pragma once
// The waits between a file's attempts. The engine waits only through this, so tests record the waits instead of
// sleeping, and a cancel ends a wait at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

class BackoffSleeper {
 public:
  virtual ~BackoffSleeper() = default;
  virtual void Wait(std::chrono::milliseconds delay) = 0;
  // Ends every wait, now and later.
  virtual void Interrupt() = 0;
};

class ClockSleeper : public BackoffSleeper {
 public:
  void Wait(std::chrono::milliseconds delay) override;
  void Interrupt() override;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool interrupted_ = false;
};
