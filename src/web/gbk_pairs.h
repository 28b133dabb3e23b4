#pragma once
// The two-byte characters of the program's text: every lead/trail pair of code page 936, read once per process
// through the platform's own converter (the one every GBK file of the program is read and written with).
#include <cstdint>

// The code point of the pair lead/trail, U+FFFD when the pair has no mapping, 0 when it is not a pair's shape
// (lead 0x81-0xFE, trail 0x40-0xFE but 0x7F).
char16_t GbkPairCodePoint(unsigned char lead, unsigned char trail);

// The table behind GbkPairCodePoint, for loops over long texts: the code point of lead/trail (a pair's shape)
// is table[(lead - 0x81) * kGbkPairColumns + trail - 0x40].
constexpr unsigned kGbkPairColumns = 0xFE - 0x40 + 1;
const char16_t* GbkPairTable();

// The pair of code point `c` as lead << 8 | trail, or 0 when code page 936 has no pair for it.
uint16_t GbkPairOf(char32_t c);

// Code page 936's one single byte beyond ASCII: 0x80 is the euro sign, both ways.
constexpr char kGbkEuroByte = '\x80';
constexpr char32_t kEuroSign = 0x20AC;

inline bool IsGbkTrailByte(unsigned b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
