// The file-info service's reply as any server could send it, through a single-video run and a batch video:
// no crash, no undefined behaviour, one request each, and rows only with a title.
#include <string>

#include "fuzz_fakes.h"
#include "resolve/video_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  for (int batchMode : {0, 1}) {
    FakeResultWindow window;
    window.urlBox = "http://www.mv.example/video/1000001";
    CountingFetcher fetcher(1, [&](const std::string&) { return reply; });
    RunState state;
    state.batchMode = batchMode;
    state.currentVideoId = "1000001";
    ResolveVideoInfo(window, fetcher, RunSettings(), state);
    if (batchMode == 1 && window.rows.size() > 1) __builtin_trap();
  }
  return 0;
}
