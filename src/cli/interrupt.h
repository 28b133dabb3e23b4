#pragma once
// Ctrl+C (or SIGTERM) ends lumora-cli at once with exit code 130, but never in the middle of a write: output
// written under a ListWriteGuard is finished first, so a pipe never gets half a row (a json array is left open,
// as an unfinished list should read). Then the cleanup set last is done (the list file not yet in place is
// removed) and the process ends.
#include <functional>

constexpr int kInterruptedExitCode = 130;

// Called first, before any other thread exists.
void InstallInterruptHandler();

// What an interrupt does before the process ends; it runs while the output is held, on a thread of its own.
void SetInterruptCleanup(std::function<void()> cleanup);
// What an interrupt does first, before the cleanup (downloads stopped where they stand, and said so); also run
// while the output is held.
void SetInterruptStop(std::function<void()> stop);

// Held while output is written or a list file is made, moved or removed.
class ListWriteGuard {
 public:
  ListWriteGuard();
  ~ListWriteGuard();
  ListWriteGuard(const ListWriteGuard&) = delete;
  ListWriteGuard& operator=(const ListWriteGuard&) = delete;
};
