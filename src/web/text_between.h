#pragma once
#include <string>

// The text between the first `left` at or after `start` and the first `right` after it; empty when either
// marker is missing. "#引号" in a marker stands for a double quote. ASCII case is ignored unless asked.
std::string TextBetween(const std::string& text, const std::string& left, const std::string& right, int start = 0,
                        bool caseSensitive = false);
