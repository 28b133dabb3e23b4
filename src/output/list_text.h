#pragma once
// Text steps shared by the list writers. Rows hold GBK as the reply sent it; the lists for machines (aria2,
// urls, tsv, json) work on its characters with the JSON escapes decoded and write UTF-8.
#include <cstddef>
#include <string>

// The byte length of the character at byte `i`: 2 only for a lead byte followed by a real trail byte
// (0x40-0xFE but 0x7F). A title from a reply can hold a lone lead byte right before a CR or LF; read as one
// character, the pair would carry the line end through every check.
size_t StrictGbkCharLength(const std::string& text, size_t i);

// The GBK text as UTF-8 (bytes that are no GBK character become U+FFFD or "?").
std::string Utf8FromGbk(const std::string& text);

// The text with every control character (CR, LF, tab and the rest below 0x20, and DEL) made a space, so a
// field can never end its line or split its column.
std::string SingleLineText(const std::string& text);

// The characters of GBK text, as the regex sees them: a byte or pair that is no GBK character is U+FFFD (or
// "?"), never the ASCII byte after a stray lead byte.
std::u32string CodePointsFromGbk(const std::string& gbk);

// The characters of GBK text with their JSON escapes decoded: what a machine reads.
std::u32string DecodedText(const std::string& gbk);

std::string Utf8FromCodePoints(const std::u32string& text);

// The text in GBK; `missing` stands for each character GBK lacks (U+FFFD among them).
std::string GbkFromCodePoints(const std::u32string& text, const std::string& missing);

// A field of a line format: decoded, every control character (C0, DEL, C1) a space, UTF-8.
std::string DecodedLineField(const std::string& gbk);

bool IsControlChar(char32_t c);
