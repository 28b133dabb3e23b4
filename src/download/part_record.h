#pragma once
// What is recorded beside a partial download ("<name>.part.info"): the ETag and total size of the reply it
// was started from, so a resumed reply for a changed file starts it over instead of splicing two files.
#include <cstdint>
#include <string>

struct PartRecord {
  std::string etag;
  int64_t total = -1;
};

std::string PartRecordText(const PartRecord& record);
// Missing or damaged text gives the empty record: nothing known, nothing to contradict.
PartRecord ParsePartRecord(const std::string& text);
