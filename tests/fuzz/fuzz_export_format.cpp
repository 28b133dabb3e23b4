// The ".downlist" text and the export's file name from any rows and any date and time: one line per row
// whatever the cells hold (a title or URL can add no entry), the name before the first "&fileurl=" in any case,
// and a name that fits its buffer.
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
  while (input.remaining_bytes() > 0) {
    FakeResultWindow::Row row;
    for (std::string& cell : row) cell = input.ConsumeRandomLengthString(64);
    window.rows.push_back(row);
  }
  const std::string text = DownloadListText(window);
  size_t lines = 0;
  for (size_t start = 0; start < text.size(); ++lines) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) __builtin_trap();  // every line ends in CR LF
    const std::string line = text.substr(start, end - start);
    if (line.rfind("filename=", 0) != 0) __builtin_trap();
    if (line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    // The reader splits at the first "&fileurl=" in any case: the name before it must hold none.
    std::string folded = line;
    for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (line.find("&fileurl=") == std::string::npos || folded.find("&fileurl=") != line.find("&fileurl=")) {
      __builtin_trap();
    }
    start = end + 2;
  }
  if (lines != window.rows.size()) __builtin_trap();
  return 0;
}
