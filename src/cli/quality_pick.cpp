#include "cli/quality_pick.h"

#include "output/list_text.h"

namespace {

// Byte-wise, so the bytes of UTF-8 characters are compared as they are.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::vector<VideoRow> PickQualities(const std::vector<VideoRow>& levels, QualityRule rule,
                                    const std::vector<std::string>& names, bool wholeVideo) {
  if (levels.empty()) return {};
  switch (rule) {
    case QualityRule::kRunDefault:
      return wholeVideo ? levels : std::vector<VideoRow>{levels.back()};
    case QualityRule::kAll:
      return levels;
    case QualityRule::kBest:
      return {levels.back()};
    case QualityRule::kWorst:
      return {levels.front()};
    case QualityRule::kNamed:
      break;
  }
  for (const std::string& name : names) {
    for (const VideoRow& level : levels) {
      if (SameName(Utf8FromCodePoints(DecodedText(level.quality)), name)) return {level};
    }
  }
  return {};
}
