#pragma once
// The program keeps its texts in GB18030 (GBK for every character GBK has, four-byte sequences for the rest);
// Windows is always spoken to through the wide-character API with an explicit conversion, so every script shows
// right whatever the system's own code page is. The two-byte part goes through code page 936, the four-byte
// part through the program's own codec: code page 54936 is not on every system.
#include <string>

constexpr unsigned kGbkCodePage = 936;

std::wstring WideFromText(const std::string& text);
std::string TextFromWide(const std::wstring& wide);
std::string TextFromWide(const wchar_t* wide, size_t length);

// Code page 936 bytes of the wide text, with the system's best fit for what GBK lacks ("?" at worst): for
// readers that only take GBK, such as the clipboard's CF_TEXT.
std::string GbkBestFitFromWide(const std::wstring& wide);
