#pragma once
#include <string>

// The service's raw file-size value as megabytes with one decimal at most: 12345678 gives "11.8MB",
// 1048576 "1MB", anything without leading digits "0MB". The byte count is read as a 64-bit integer.
std::string SizeText(const std::string& value);
