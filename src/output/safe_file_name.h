#pragma once
// File names written into a list, made safe for Windows: a download manager saves under them as they stand.
#include <string>

// Names stay below this many characters, ending included.
constexpr size_t kMaxFileNameChars = 199;

// `stem` followed by `ending` (".mp4", or empty), from GBK text: the characters \ / : * ? " < > | and every
// control character become "_", a name whose part before its first dot is a Windows device (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, any case) gets a "_" in front, the stem is cut to keep the whole under 200 characters,
// and trailing dots and spaces are dropped. Never empty.
std::string SafeFileName(const std::string& stem, const std::string& ending = std::string());
