#pragma once
// Files named by GBK paths, opened through the wide-character API (code page 936), so Chinese names work
// whatever the system's code page.
#include <string>

// Creates or truncates the file and writes `bytes`, with no sharing while it is open; false on any failure.
bool WriteNewFile(const std::string& path, const std::string& bytes);
// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
bool FileExists(const std::string& path);
void DeleteFileAt(const std::string& path);
// The directory of the program file, without a trailing separator.
std::string ProgramDirectory();
