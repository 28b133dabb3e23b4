// The text routines on network-sized input: a reply's header block scanned for Location and Set-Cookie lines,
// and two cookie strings merged, as every response does. The block sizes are total input bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "web/charset.h"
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

// A UTF-8 page as the site sends one, list items with Chinese titles among ASCII markup, up to `bytes`.
std::string MakeUtf8Page(size_t bytes) {
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body><ul>\n";
  for (int i = 0; page.size() < bytes; ++i) {
    page += "<li data-index=\"" + std::to_string(i) + "\" data-id=\"" + std::to_string(1000000 + i) +
            "\"><a href=\"/video/" + std::to_string(1000000 + i) +
            "\">\xE6\x99\xB4\xE5\xA4\xA9\xE7\x9A\x84\xE7\xBA\xA6\xE5\xAE\x9A " + std::to_string(i) +
            "</a></li>\n";  // 晴天的约定
  }
  return page;
}

// Every UTF-8 page and reply becomes the program's text on arrival.
void ConvertUtf8Page(benchmark::State& state) {
  const std::string page = MakeUtf8Page(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ConvertCharset(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

}  // namespace

BENCHMARK(ConvertUtf8Page)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanHeaders)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(MergeCookieStrings)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(SplitLines)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
