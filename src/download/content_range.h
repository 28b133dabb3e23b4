#pragma once
// The Content-Range header of a ranged reply: "bytes 100-199/1000", or "bytes */1000" with a 416.
#include <cstdint>
#include <string>

struct ContentRange {
  int64_t first = -1;  // -1 for "*"
  int64_t last = -1;
  int64_t total = -1;  // -1 for "*" or a header that does not parse
};

ContentRange ParseContentRange(const std::string& value);
