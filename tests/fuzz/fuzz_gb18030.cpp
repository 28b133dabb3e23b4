// The program's text codec on any bytes: decoding and encoding agree with each other and with the regex's own
// decoder, cuts fall on character boundaries, and what the GBK files get has no four-byte sequence left.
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

  // The regex sees the same characters, and its byte offsets walk the text character by character.
  const TextCodePoints regexView(text);
  Check(regexView.str() == points);
  Check(regexView.ByteOffset(regexView.size()) == text.size());
  for (size_t i = 0; i < regexView.size(); ++i) {
    const size_t at = regexView.ByteOffset(i);
    Check(regexView.ByteOffset(i + 1) == at + Gb18030CharLength(text, at));
    Check(Gb18030CutPoint(text, at) == at);
  }

  // Encoding what was decoded and decoding again changes nothing more (undecodable bytes became "?" once).
  const std::string encoded = Gb18030FromCodePoints(points);
  const std::u32string again = CodePointsFromGb18030(encoded);
  Check(Gb18030FromCodePoints(again) == encoded);
  Check(again.size() == points.size());
  for (size_t i = 0; i < points.size(); ++i) Check(again[i] == (points[i] == U'\uFFFD' ? U'?' : points[i]));

  // A cut never ends inside a character.
  for (size_t bytes = 0; bytes <= text.size(); bytes += 1 + bytes / 8) {
    const size_t cut = Gb18030CutPoint(text, bytes);
    Check(cut <= bytes);
    const std::u32string head = CodePointsFromGb18030(text.substr(0, cut));
    Check(points.compare(0, head.size(), head) == 0);
  }

  const std::string gbkOnly = GbkOnlyText(text, "_");
  for (size_t i = 0; i < gbkOnly.size(); i += Gb18030CharLength(gbkOnly, i)) Check(!IsGb18030FourByteAt(gbkOnly, i));
  return 0;
}
