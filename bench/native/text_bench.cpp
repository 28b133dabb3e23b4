// The text routines on network-sized input: a reply's header block scanned for Location and Set-Cookie lines,
// and two cookie strings merged, as every response does. The block sizes are total input bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "web/cookies.h"
#include "web/gbk_text.h"
#include "web/web_request.h"

namespace {

// Header lines as a server sends them, a Chinese (GBK) value among them, repeated up to `bytes`.
std::string MakeHeaderBlock(size_t bytes) {
  std::string block = "HTTP/1.1 200 OK\r\n";
  for (int i = 0; block.size() < bytes; ++i) {
    block += "Set-Cookie: name" + std::to_string(i) + "=value" + std::to_string(i) + "; path=/\r\n";
    block += "X-Note: \xD2\xF4\xC0\xD6 " + std::to_string(i) + "\r\n";
  }
  return block;
}

// "nameN=valueN; " items up to `bytes`, names from `first` on.
std::string MakeCookies(size_t bytes, int first) {
  std::string cookies;
  for (int i = first; cookies.size() < bytes; ++i) cookies += "n" + std::to_string(i) + "=v" + std::to_string(i) + "; ";
  return cookies;
}

void ScanHeaders(benchmark::State& state) {
  const std::string block = MakeHeaderBlock(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ScanResponseHeaders(block));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}

// Half the input is old cookies, half new ones; the new names start among the old ones, so part of them
// replace old items.
void MergeCookieStrings(benchmark::State& state) {
  const size_t half = static_cast<size_t>(state.range(0)) / 2;
  const std::string old = MakeCookies(half, 0);
  const std::string fresh = MakeCookies(half, static_cast<int>(half / 24));
  for (auto _ : state) {
    std::string cookies = old;
    std::string newCookies = fresh;
    benchmark::DoNotOptimize(MergeCookies(cookies, newCookies));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * half));
}

void SplitLines(benchmark::State& state) {
  const std::string block = MakeHeaderBlock(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SplitText(block, "\r\n"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}

}  // namespace

BENCHMARK(ScanHeaders)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeCookieStrings)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitLines)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
