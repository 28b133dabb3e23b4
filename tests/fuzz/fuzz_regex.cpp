// The regex wrapper with any pattern on any subject, in every option: a pattern the engine rejects gives no
// match, and every match and group read back lies inside the subject.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "regex/regex_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const bool caseSensitive = input.ConsumeBool();
  const bool multiline = input.ConsumeBool();
  const bool global = input.ConsumeBool();
  const bool quotePlaceholder = input.ConsumeBool();
  const std::string pattern = input.ConsumeRandomLengthString(64);
  const std::string subject = input.ConsumeRemainingBytesAsString();

  RegexMatcher matcher;
  const bool matched = matcher.Match(pattern, subject, caseSensitive, multiline, global, quotePlaceholder);
  if (!matched && matcher.MatchCount() != 0) __builtin_trap();
  const int groups = matcher.SubMatchCount();
  for (int m = 0; m <= matcher.MatchCount() + 1; ++m) {
    for (int g = 0; g <= groups + 1; ++g) {
      int position = 0;
      const std::string piece = matcher.SubMatchText(m, g, &position);
      if (position != -1 && static_cast<size_t>(position) + piece.size() > subject.size()) __builtin_trap();
    }
    int position = 0;
    const std::string whole = matcher.MatchText(m, &position);
    if (position != -1 && subject.compare(static_cast<size_t>(position), whole.size(), whole) != 0) __builtin_trap();
  }
  matcher.Replace("$1");
  return 0;
}
