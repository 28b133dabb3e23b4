// An artist's list pages as any server could send them: the first page names the page count ("共N页"), every
// numbered page lists videos. The run fetches 10,000 part pages at most, whatever the count says, and ends
// without a crash or undefined behaviour.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>

#include "fuzz_fakes.h"
#include "resolve/fan_club.h"

namespace {

constexpr int kMaxPartPages = 10000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string firstPage = input.ConsumeRandomLengthString(4096);
  const std::string partPage = input.ConsumeRemainingBytesAsString();
  const std::string address = "http://www.mv.example/fanclub/mv-all/101/";
  FakeResultWindow window;
  window.urlBox = address;
  const std::string reply = ServiceReply("\xC7\xE7\xCC\xEC", {{"\xB8\xDF\xC7\xE5", "http://v.example/1.mp4", "5242880"}});
  std::atomic<int> partPages{0};
  // Every request counts toward the bound: the first page, the part pages and one service request per line
  // of each part page.
  const int lines = static_cast<int>(std::count(partPage.begin(), partPage.end(), '\n')) + 1;
  CountingFetcher fetcher(1 + kMaxPartPages * (1 + lines), [&](const std::string& url) {
    if (url == address) return firstPage;
    if (url.find("/toNew/") != std::string::npos) {
      if (++partPages > kMaxPartPages) {
        std::fprintf(stderr, "more than %d part pages asked for\n", kMaxPartPages);
        std::abort();
      }
      return partPage;
    }
    return reply;
  });
  RunState state;
  ResolveFanClub(window, fetcher, state);
  return 0;
}
