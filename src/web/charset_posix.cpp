// Native counterpart of the Windows converters, over iconv, so the core's tests run on Linux with the same
// results: decode to UTF-32, encode to the target, "?" for what cannot be decoded or encoded.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <vector>

#include "web/charset.h"
#include "web/gbk_text.h"

namespace {

// Matching ignores case, but a name outside these lists goes to iconv exactly as written.
// "unicode" and "utf-16" become UTF-16LE because a named byte order makes iconv write no
// byte-order mark, and DecodeLines in gbk_pairs.cpp reads plain little-endian units.
std::string IconvName(const std::string& charset) {
  const std::string lower = AsciiLower(charset);
  if (lower == "gbk" || lower == "gb2312" || lower == "cp936" || lower == "x-gbk") return "CP936";
  if (lower == "unicode" || lower == "utf-16") return "UTF-16LE";
  return charset;
}

// Owns one conversion descriptor. Copying is deleted because two owners would close the same
// descriptor twice.
class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure as (iconv_t)-1, not as null, so the destructor must ask this before
  // closing.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

bool Decode(const std::string& bytes, const std::string& from, std::u32string& out) {
  Iconv cd("UTF-32LE", from);
  if (!cd.ok()) return false;
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  // Room for one four-byte unit per input byte plus four spare: 3 bytes of input get 28. Should it
  // still fill up, the loop empties it and calls iconv again for the rest.
  std::vector<char> buffer(4 * bytes.size() + 16);
  while (inLeft > 0) {
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    char* inPtr = const_cast<char*>(in);
    const size_t rc = iconv(cd.get(), &inPtr, &inLeft, &dst, &dstLeft);
    in = inPtr;
    const size_t produced = buffer.size() - dstLeft;
    for (size_t k = 0; k + 4 <= produced; k += 4) {
      uint32_t c = 0;
      // UTF-32LE puts the low byte first, so the bytes are gathered from the last: AC 20 00 00
      // gives 0x20AC.
      for (int b = 3; b >= 0; --b) c = (c << 8) | static_cast<unsigned char>(buffer[k + static_cast<size_t>(b)]);
      out.push_back(static_cast<char32_t>(c));
    }
    // EILSEQ is an invalid sequence, EINVAL one cut off by the end of the input. iconv leaves `in`
    // at its first byte, and skipping just that byte lets the following ones be decoded in their
    // own right.
    if (rc == static_cast<size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
      out.push_back(U'\uFFFD');  // like the Windows decoder: replace the bad byte and go on
      ++in;
      --inLeft;
    }
  }
  return true;
}

bool Encode(const std::u32string& text, const std::string& to, std::string& out) {
  Iconv cd(to, "UTF-32LE");
  if (!cd.ok()) return false;
  // One character per call, so a failure costs that character alone and the rest still converts.
  for (char32_t c : text) {
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                  static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    char buffer[16];
    char* inPtr = in;
    size_t inLeft = 4;
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    if (iconv(cd.get(), &inPtr, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      out += c > 0xFFFF ? "??" : "?";  // one per UTF-16 unit, as Windows converts
      // The call with null arguments puts the descriptor back into its initial state before the
      // next character.
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
      continue;
    }
    out.append(buffer, sizeof buffer - dstLeft);
  }
  return true;
}

}  // namespace

bool DecodeCharset(const std::string& bytes, const std::string& charset, std::u32string& text) {
  text.clear();
  return Decode(bytes, IconvName(charset), text);
}

bool EncodeCharset(const std::u32string& text, const std::string& charset, std::string& bytes) {
  bytes.clear();
  return Encode(text, IconvName(charset), bytes);
}

void ComInitForThread() {}
void ComUninitForThread() {}
