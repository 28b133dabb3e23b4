#pragma once
// Ctrl+C ends lumora-cli at once (exit code 130) with nothing written, except while the list is being written:
// then the list is finished first, so a file or a pipe never gets half a list.
constexpr int kInterruptedExitCode = 130;

void InstallInterruptHandler();

// Held while the list is written.
class ListWriteGuard {
 public:
  ListWriteGuard();
  ~ListWriteGuard();
  ListWriteGuard(const ListWriteGuard&) = delete;
  ListWriteGuard& operator=(const ListWriteGuard&) = delete;
};
