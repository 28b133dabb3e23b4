// What the file-info requests of a run cost this process, without any window: eight threads ask for VIDEOS
// videos (2000001 up) in turn, as a run with threads=8 does, once through the program's own WebAccess in a
// WebSession and once through bare WinINet for each of four request set-ups, so the price of each request flag
// can be read beside the program's. Bare requests share one Internet and one connection handle, as a session
// does, and send the program's header block. For every case: wall time and the process's own processor time
// (GetProcessTimes, user + kernel), one JSON line each. Cases alternate within a round, so a busy machine or
// WinINet's cache growing from round to round weighs on each alike.
//
//   wininet_request_cost.exe HOST:PORT [VIDEOS [ROUNDS]]      (defaults: 200 videos, 3 rounds)
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "resolve/run_settings.h"
#include "resolve/service_address.h"
#include "web/internet_handle_win.h"
#include "web/web_access.h"
#include "web/web_request.h"
#include "web/wide_text_win.h"
#include "web/wininet_limits_win.h"

namespace {

constexpr int kThreads = 8;
constexpr int kFirstVideo = 2000001;

double ProcessSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// The address a run asks for video `index` of the list.
std::string VideoUrl(const RunSettings& settings, int index) {
  return ServiceAddress(settings, std::to_string(kFirstVideo + index));
}

// A bare request: the program's flags for its address, less `dropFlags`, plus `addFlags`.
struct BareSetup {
  const char* name;
  uint32_t dropFlags;
  uint32_t addFlags;
};

const BareSetup kBareSetups[] = {
    {"bare WinINet, the program's flags and cookie store", 0, 0},
    {"bare WinINet, no cache file (NEED_FILE off, NO_CACHE_WRITE)", kFlagNeedFile, INTERNET_FLAG_NO_CACHE_WRITE},
    {"bare WinINet, no cookie store (NO_COOKIES)", 0, kFlagNoCookies},
    {"bare WinINet, neither", kFlagNeedFile, INTERNET_FLAG_NO_CACHE_WRITE | kFlagNoCookies},
};

// One request on the shared connection, read to its end; false when no reply came.
bool BareRequest(HINTERNET connection, const std::string& url, const BareSetup& setup) {
  WebRequest request(url, {});
  const DWORD flags = (request.Flags() & ~setup.dropFlags) | setup.addFlags;
  InternetHandle handle(HttpOpenRequestW(connection, L"GET", WideFromText(request.Path()).c_str(), L"HTTP/1.1", nullptr,
                                         nullptr, flags, 0));
  if (!handle) return false;
  request.PrepareSend();
  const std::wstring headers = WideFromText(request.HeaderBlock());
  if (!HttpSendRequestW(handle.get(), headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0)) return false;
  char chunk[64 * 1024];
  DWORD got = 0;
  size_t body = 0;
  while (InternetReadFile(handle.get(), chunk, sizeof chunk, &got) && got > 0) body += got;
  return body > 0;
}

// Runs `one(index)` for every video on kThreads threads, each taking the next video; the number that failed.
template <typename One>
int OnThreads(int videos, One one) {
  std::atomic<int> next{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = next++; i < videos; i = next++) {
        if (!one(i)) ++failed;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return failed;
}

void Report(const char* name, int round, int videos, double wall, double cpu, int failed) {
  std::printf(
      "{\"case\": \"%s\", \"round\": %d, \"videos\": %d, \"failed\": %d, \"wall_s\": %.3f, \"cpu_s\": %.3f, "
      "\"cpu_ms_per_video\": %.2f}\n",
      name, round, videos, failed, wall, cpu, cpu * 1000 / videos);
  std::fflush(stdout);
}

template <typename Case>
void Measure(const char* name, int round, int videos, Case run) {
  const double wall = SecondsNow(), cpu = ProcessSeconds();
  const int failed = run();
  Report(name, round, videos, SecondsNow() - wall, ProcessSeconds() - cpu, failed);
}

int Usage() {
  std::fprintf(stderr, "usage: wininet_request_cost.exe HOST:PORT [VIDEOS [ROUNDS]]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  RunSettings site;
  site.siteHost = argv[1];
  const int videos = argc > 2 ? std::atoi(argv[2]) : 200;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (videos <= 0 || rounds <= 0) return Usage();
  RaiseWinInetConnectionLimits();

  const WebRequest probe(VideoUrl(site, 0), {});
  for (int round = 1; round <= rounds; ++round) {
    Measure("the program's WebAccess in a WebSession", round, videos, [&] {
      WebSession session;
      WebAccess web(session);
      return OnThreads(videos, [&](int i) { return !web.FetchText(VideoUrl(site, i)).empty(); });
    });
    for (const BareSetup& setup : kBareSetups) {
      Measure(setup.name, round, videos, [&] {
        InternetHandle internet(
            InternetOpenW(WideFromText(probe.UserAgent()).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
        InternetHandle connection(InternetConnectW(internet.get(), WideFromText(probe.Host()).c_str(),
                                                   static_cast<INTERNET_PORT>(probe.Port()), L"", L"",
                                                   INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection) return videos;
        return OnThreads(videos, [&](int i) { return BareRequest(connection.get(), VideoUrl(site, i), setup); });
      });
    }
  }
  return 0;
}
