#pragma once
// Writes every byte to an open file, pipe or console, going on after short writes; false when the system
// refuses one.
#include <string>

#ifdef _WIN32
#include <windows.h>
using OutputHandle = HANDLE;
#else
using OutputHandle = int;  // a file descriptor
#endif

bool WriteAll(OutputHandle handle, const std::string& bytes);
