#pragma once
// Text steps shared by the list writers. Rows hold the program's text (GB18030: GBK and four-byte sequences)
// as the reply sent it; the lists for machines (aria2, urls, tsv, json) work on its characters with the JSON
// escapes decoded and write UTF-8; the lists kept in GBK get "_" for each character GBK lacks.
#include <cstddef>
#include <string>

// The text as UTF-8 (bytes that are no character become U+FFFD).
std::string Utf8FromText(const std::string& text);

// The text with every control character (CR, LF, tab and the rest below 0x20, and DEL) made a space, so a
// field can never end its line or split its column.
std::string SingleLineText(const std::string& text);

// The characters of the text with their JSON escapes decoded: what a machine reads.
std::u32string DecodedText(const std::string& text);

std::string Utf8FromCodePoints(const std::u32string& text);

// The text in GBK; `missing` stands for each character GBK lacks (U+FFFD among them).
std::string GbkFromCodePoints(const std::u32string& text, const std::string& missing);

// The characters of a field of a line format: decoded, every control character (C0, DEL, C1) a space.
std::u32string DecodedLineText(const std::string& text);
// The same in UTF-8.
std::string DecodedLineField(const std::string& text);

bool IsControlChar(char32_t c);
