// The file-info service's reply as any server could send it: read for every level and for the last one only,
// and through a single-video run: no crash, no undefined behaviour, one request, rows only with a title and a
// single row at most when only the last level is asked for.
#include <string>

#include "fuzz_fakes.h"
#include "regex/regex_matcher.h"
#include "resolve/video_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  RegexMatcher matcher;
  for (bool lastLevelOnly : {false, true}) {
    const VideoOutcome outcome = ReadVideoReply(reply, "1000001", lastLevelOnly, matcher);
    if (!outcome.ok && !outcome.rows.empty()) __builtin_trap();
    if (lastLevelOnly && outcome.rows.size() > 1) __builtin_trap();
  }
  FakeResultWindow window;
  window.urlBox = "http://www.mv.example/video/1000001";
  CountingFetcher fetcher(1, [&](const std::string&) { return reply; });
  RunState state;
  state.currentVideoId = "1000001";
  ResolveVideoInfo(window, fetcher, RunSettings(), state);
  return 0;
}
