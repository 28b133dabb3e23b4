#pragma once
#include <string>
#include <vector>

// The part of a video page address after its last "/" (the whole address without one, empty when it ends
// in "/"). A query or fragment after that "/" stays part of the id.
std::string VideoIdFromAddress(const std::string& address);

// The first group of every match of `pattern` in `page`, in page order: the video ids a list page names.
std::vector<std::string> MatchedVideoIds(const char* pattern, const std::string& page);
