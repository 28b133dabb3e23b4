// RegexMatcher on generated pages and replies: GBK in, Match, every group of every match read back as GBK,
// which is what the program's runs do with a page.
#include <benchmark/benchmark.h>

#include <string>

#include "../regex_subjects.h"
#include "regex/regex_matcher.h"

namespace {

void MatchAndReadAll(benchmark::State& state, const regex_bench::Case& c, size_t bytes) {
  const std::string subject = regex_bench::MakeSubject(c.shape, bytes);
  int matches = 0;
  for (auto _ : state) {
    RegexMatcher m;
    m.Match(c.pattern, subject);
    matches = m.MatchCount();
    const int groups = m.SubMatchCount();
    size_t read = 0;
    for (int i = 1; i <= matches; ++i) {
      for (int g = 1; g <= groups; ++g) read += m.SubMatchText(i, g).size();
    }
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(subject.size()));
  state.counters["matches"] = matches;
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& c : regex_bench::kCases) {
    for (size_t bytes : regex_bench::kSizes) {
      const std::string name = std::string("RegexMatcher/") + c.name + "/" + regex_bench::SizeName(bytes);
      benchmark::RegisterBenchmark(name.c_str(), MatchAndReadAll, c, bytes)->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
