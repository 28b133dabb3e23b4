// The program's text codec on any bytes: decoding and encoding agree with each other and with the regex's own
// decoder (whose byte offsets are where results are cut), and what the GBK files get has no four-byte sequence.
#include <cstdlib>
#include <string>

#include "regex/text_code_points.h"
#include "web/gb18030.h"

namespace {

void Check(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::u32string points = CodePointsFromGb18030(text);

  // The regex sees the same characters (one unit each, a character beyond U+FFFF the unit it was given), and
  // its byte offsets walk the text character by character.
  AstralUnits astral;
  const TextCodePoints regexView(text, astral);
  Check(regexView.size() == points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    Check(regexView.begin()[i] == (points[i] > 0xFFFF ? astral.UnitOf(points[i]) : points[i]));
  }
  Check(regexView.ByteOffset(regexView.size()) == text.size());
  for (size_t i = 0; i < regexView.size(); ++i) {
    const size_t at = regexView.ByteOffset(i);
    Check(regexView.ByteOffset(i + 1) == at + Gb18030CharLength(text, at));
  }

  // Encoding what was decoded and decoding again changes nothing more (undecodable bytes became "?" once).
  const std::string encoded = Gb18030FromCodePoints(points);
  const std::u32string again = CodePointsFromGb18030(encoded);
  Check(Gb18030FromCodePoints(again) == encoded);
  Check(again.size() == points.size());
  for (size_t i = 0; i < points.size(); ++i) Check(again[i] == (points[i] == U'\uFFFD' ? U'?' : points[i]));

  const std::string gbkOnly = GbkOnlyText(text, "_");
  for (size_t i = 0; i < gbkOnly.size(); i += Gb18030CharLength(gbkOnly, i)) Check(!IsGb18030FourByteAt(gbkOnly, i));
  return 0;
}
