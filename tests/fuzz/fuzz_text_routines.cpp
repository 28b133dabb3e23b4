// The GBK text routines and TextBetween on any bytes: no crash, no undefined behaviour, and what each routine
// promises about its result.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "web/gbk_text.h"
#include "web/text_between.h"

namespace {

// Aborting makes a broken promise a crash the fuzzer reports, and unlike assert it still works
// when NDEBUG is defined.
void Check(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string what = input.ConsumeRandomLengthString(8);
  const std::string other = input.ConsumeRandomLengthString(8);
  const int start = input.ConsumeIntegral<int>();
  const bool ignoreCase = input.ConsumeBool();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const int at = FindInText(text, what, start, ignoreCase);
  // Positions count from 1 and -1 means not found. In "abc" the values 1 to 4 are accepted, 4
  // being just past the end.
  Check(at == -1 || (at >= 1 && static_cast<size_t>(at) <= text.size() + 1));
  if (at != -1 && !ignoreCase) Check(text.compare(static_cast<size_t>(at - 1), what.size(), what) == 0);
  const int last = FindLastInText(text, what, ignoreCase);
  // Searching from either end must agree on whether the text occurs at all.
  Check((last == -1) == (FindInText(text, what, 1, ignoreCase) == -1));

  // The pieces joined again give the text, less a trailing separator.
  if (!what.empty() && !text.empty()) {
    std::string joined;
    const auto pieces = SplitText(text, what);
    for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? what : "") + pieces[i];
    // "a,b," split into "a" and "b" joins to "a,b", which equals the text only once the separator
    // is added again.
    Check(joined == text || joined + what == text);
  }
  const std::string replaced = ReplaceAllText(text, what, other);
  if (what == other) Check(replaced == text);

  const std::string trimmed = TrimText(text);
  // Trimming must reach its end in one pass: a second one may change nothing.
  Check(trimmed.size() <= text.size() && TrimText(trimmed) == trimmed);
  const std::string spaceless = RemoveSpaces(text);
  Check(RemoveSpaces(spaceless) == spaceless);
  Check(EqualsIgnoreAsciiCase(AsciiLower(text), AsciiUpper(text)));
  ReadInteger(text);
  // The results are dropped here; these calls only have to survive any start, negative or far past
  // the end.
  MidText(text, start, static_cast<int>(what.size()));
  LeftText(text, start);
  RightText(text, start);

  const std::string between = TextBetween(text, what, other, start, !ignoreCase);
  Check(between.size() <= text.size());
  return 0;
}
