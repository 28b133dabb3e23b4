#pragma once
// The program keeps its texts in GBK; Windows is always spoken to through the wide-character API with an
// explicit code-page-936 conversion, so Chinese shows right whatever the system's own code page is.
#include <string>

constexpr unsigned kGbkCodePage = 936;

std::wstring WideFromGbk(const std::string& gbk);
std::string GbkFromWide(const std::wstring& wide);
std::string GbkFromWide(const wchar_t* wide, size_t length);
