// A playlist page as any server could send it: the run asks the service once per id found on the page and
// no more (each id takes a line of the page), and ends without a crash or undefined behaviour.
#include <algorithm>
#include <string>

#include "fuzz_fakes.h"
#include "resolve/playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  const std::string address = "http://www.mv.example/playlist/12";
  FakeResultWindow window;
  window.urlBox = address;
  const std::string reply = ServiceReply("\xC7\xE7\xCC\xEC", {{"\xB8\xDF\xC7\xE5", "http://v.example/1.mp4", "5242880"}});
  // The page, then at most one service request per line of it.
  const int lines = static_cast<int>(std::count(page.begin(), page.end(), '\n')) + 1;
  CountingFetcher fetcher(1 + lines, [&](const std::string& url) { return url == address ? page : reply; });
  RunState state;
  ResolvePlaylist(window, fetcher, state);
  return 0;
}
