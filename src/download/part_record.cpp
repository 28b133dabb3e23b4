#include "download/part_record.h"

#include <cstdlib>

// Two lines: "etag <value>" and "total <bytes>".
std::string PartRecordText(const PartRecord& record) {
  return "etag " + record.etag + "\ntotal " + std::to_string(record.total) + "\n";
}

PartRecord ParsePartRecord(const std::string& text) {
  PartRecord record;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.rfind("etag ", 0) == 0) record.etag = line.substr(5);
    if (line.rfind("total ", 0) == 0) {
      char* stop = nullptr;
      const long long total = std::strtoll(line.c_str() + 6, &stop, 10);
      if (stop != line.c_str() + 6 && *stop == '\0' && total >= 0) record.total = total;
    }
    at = end + 1;
  }
  return record;
}
