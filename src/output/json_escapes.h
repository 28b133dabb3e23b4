#pragma once
// The string escapes of JSON, decoded where a machine reads a row: replies may send "http:\/\/host\/a.mp4" or
// "\u4e2d", and a download manager takes the text as it stands.
#include <string>

// `text` with \/ \" \\ \b \f \n \r \t and \uXXXX decoded: a surrogate pair becomes its one character, a lone
// surrogate U+FFFD. A backslash before anything else (or at the end) is kept as it is, with what follows it.
std::u32string DecodeJsonEscapes(const std::u32string& text);
