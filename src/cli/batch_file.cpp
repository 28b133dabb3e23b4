#include "cli/batch_file.h"

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
const char kCommentStarts[] = "#;]";

std::string Trimmed(const std::string& line) {
  const char* blanks = " \t\r\v\f";
  const size_t first = line.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<BatchLine> ReadBatchLines(const std::string& fileText) {
  const size_t start = fileText.rfind(kByteOrderMark, 0) == 0 ? 3 : 0;
  std::vector<BatchLine> lines;
  int number = 0;
  for (size_t at = start; at < fileText.size();) {
    const size_t end = fileText.find('\n', at);
    const std::string line = Trimmed(fileText.substr(at, end == std::string::npos ? std::string::npos : end - at));
    ++number;
    at = end == std::string::npos ? fileText.size() : end + 1;
    if (line.empty() || std::string(kCommentStarts).find(line[0]) != std::string::npos) continue;
    lines.push_back({number, line});
  }
  return lines;
}
