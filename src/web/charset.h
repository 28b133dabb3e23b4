#pragma once
// Re-encoding of byte strings between character sets. The program's own texts are GB18030 (GBK for every
// character GBK has); pages arrive in UTF-8, GBK or GB18030. Characters the target cannot hold become "?",
// undecodable input bytes likewise.
#include <optional>
#include <string>

// Converts `bytes` from `from` to `to`; an empty name stands for "UTF-8" (from) or "GB18030" (to) and is written
// back. With `offset`, that many leading bytes of the result are skipped. Unknown charsets give "".
std::string ConvertCharset(const std::string& bytes, std::string& from, std::string& to,
                           std::optional<int> offset = std::nullopt);

// The common case: UTF-8 to the program's text.
std::string ConvertCharset(const std::string& bytes);

// The platform's converters for every other charset: to code points (U+FFFD for what cannot be decoded) and
// back ("?" for what the charset cannot hold). False for a charset the platform does not know.
bool DecodeCharset(const std::string& bytes, const std::string& charset, std::u32string& text);
bool EncodeCharset(const std::u32string& text, const std::string& charset, std::string& bytes);

// Initialises COM on the calling thread (the result is not examined) and its counterpart. Both do nothing
// outside Windows.
void ComInitForThread();
void ComUninitForThread();
