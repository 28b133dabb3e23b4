#pragma once
#include <string>

// The part of a video page address after its last "/" (the whole address without one, empty when it ends
// in "/"). A query or fragment after that "/" stays part of the id.
std::string VideoIdFromAddress(const std::string& address);
