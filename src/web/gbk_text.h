#pragma once
// The program's one text toolkit. Texts are GBK byte strings (code page 936): a lead byte 0x81-0xFE starts a
// two-byte character, every other byte stands for itself (0x80 is the euro sign, 0xFF unused). Positions are
// 1-based byte positions and -1 means "not found". Searches only try matches at character boundaries, so a
// match never starts on a trail byte. Every routine takes time linear in its text (times the length of a
// searched-for text): network input can be large.
#include <cstdint>
#include <string>
#include <vector>

// The code page's one rule for the lead byte of a double-byte character, used by the text routines and the
// regex wrapper alike.
constexpr unsigned kGbkFirstLeadByte = 0x81, kGbkLastLeadByte = 0xFE;
inline bool IsGbkLeadByte(unsigned b) { return b >= kGbkFirstLeadByte && b <= kGbkLastLeadByte; }

// Byte length of the character starting at byte index i (0-based): 2 for a lead byte followed by a trail byte.
int GbkCharLength(const std::string& text, size_t i);

// Position of `what` in `text` at or after `start` (values below 1 mean the start), or -1. With `ignoreCase`
// only ASCII letters outside double-byte characters fold. An empty `what` is found at the start position.
int FindInText(const std::string& text, const std::string& what, int start = 1, bool ignoreCase = false);

// Position of the last occurrence of `what` in `text`, or -1.
int FindLastInText(const std::string& text, const std::string& what, bool ignoreCase = false);

// `count` bytes from 1-based `pos`; empty when `pos` is outside the text or `count` is not positive.
std::string MidText(const std::string& text, int pos, int count);
std::string LeftText(const std::string& text, int count);
std::string RightText(const std::string& text, int count);

// Removes ASCII spaces and the full-width space (A1 A1) from both ends, nothing else.
std::string TrimText(const std::string& text);
// Removes every ASCII space and every full-width space.
std::string RemoveSpaces(const std::string& text);

// Splits at `separator`: empty pieces between adjacent separators are kept, a trailing separator gives no
// empty last piece, and an empty text gives an empty list.
std::vector<std::string> SplitText(const std::string& text, const std::string& separator);

std::string ReplaceAllText(const std::string& text, const std::string& from, const std::string& to);

// ASCII-only case changes; the bytes of double-byte characters are left alone.
std::string AsciiLower(const std::string& text);
std::string AsciiUpper(const std::string& text);
bool EqualsIgnoreAsciiCase(const std::string& a, const std::string& b);

// atoi-like reading: leading white space, an optional sign, then digits; full-width digits, signs and spaces
// count as their ASCII forms. Gives 0 when no digit follows; saturates instead of overflowing.
int64_t ReadInteger(const std::string& text);

// The full-width space, and the "#引号" placeholder that stands for a double quote in markers and patterns.
extern const char kFullWidthSpace[];
extern const char kQuotePlaceholder[];
