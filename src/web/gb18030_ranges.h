#pragma once
// The table behind GB18030's four-byte characters of the Basic Multilingual Plane (tools/gen makes it).
#include <cstddef>
#include <cstdint>

struct Gb18030Run {
  uint32_t firstIndex;  // linear index of the run's first four-byte sequence
  uint32_t firstCodePoint;
  uint32_t length;
};

extern const Gb18030Run kGb18030Runs[];
extern const size_t kGb18030RunCount;
