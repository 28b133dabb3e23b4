#pragma once
// Text steps shared by the list writers. Rows hold GBK; the UTF-8 lists convert at the end.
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
