// Clipboard text as anything a user could have copied: the batch run reads it line by line, asks the service
// at most once per line, leaves no temporary file behind and ends without a crash or undefined behaviour.
#include <algorithm>
#include <string>

#include "fuzz_fakes.h"
#include "resolve/clipboard_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FakeResultWindow window;
  window.clipboard = text;
  const std::string reply = ServiceReply("\xC7\xE7\xCC\xEC", {{"\xB8\xDF\xC7\xE5", "http://v.example/1.mp4", "5242880"}});
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  CountingFetcher fetcher(lines, [&](const std::string&) { return reply; });
  RunState state;
  ImportFromClipboard(window, fetcher, state, RunSettings());
  if (!window.FilesIn("run").empty()) __builtin_trap();
  return 0;
}
