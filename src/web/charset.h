#pragma once
// Re-encoding of byte strings between character sets. The program's own texts are GBK; pages arrive in
// UTF-8 or GBK. Characters the target cannot hold become "?", undecodable input bytes likewise.
#include <optional>
#include <string>

// Converts `bytes` from `from` to `to`; an empty name stands for "UTF-8" (from) or "GBK" (to) and is written
// back. With `offset`, that many leading bytes of the result are skipped. Unknown charsets give "".
std::string ConvertCharset(const std::string& bytes, std::string& from, std::string& to,
                           std::optional<int> offset = std::nullopt);

// The common case: UTF-8 to GBK.
std::string ConvertCharset(const std::string& bytes);

// Initialises COM on the calling thread (the result is not examined) and its counterpart. Both do nothing
// outside Windows.
void ComInitForThread();
void ComUninitForThread();
