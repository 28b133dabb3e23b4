// The ".downlist" text and the export's file name from any rows and any date and time: one line per row, in
// the row's own bytes, and a name that fits its buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_fakes.h"
#include "output/download_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  static FakeResultWindow window;
  ResultWindow::LocalTime time{};
  for (int* part : {&time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second}) {
    *part = input.ConsumeIntegral<int>();
  }
  DateTimeText(time);
  window.rows.clear();
  std::string expected;
  while (input.remaining_bytes() > 0) {
    FakeResultWindow::Row row;
    for (std::string& cell : row) cell = input.ConsumeRandomLengthString(64);
    expected += "filename=" + row[kQualityColumn] + "-" + row[kTitleColumn] + "&fileurl=" + row[kUrlColumn] + "\r\n";
    window.rows.push_back(row);
  }
  if (DownloadListText(window) != expected) __builtin_trap();
  return 0;
}
