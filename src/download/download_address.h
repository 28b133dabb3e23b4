#pragma once
// The address a download asks for: the row's URL as a machine reads it (JSON escapes decoded, as every list
// writes it) and in the form HTTP sends, every byte outside printable ASCII percent-encoded as UTF-8.
#include <string>

std::string DownloadAddress(const std::string& rowUrl);
