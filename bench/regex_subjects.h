#pragma once
// Subjects for the regex benchmarks, shared by the native and the Windows program so both time the very same
// texts: pages and replies shaped like the site's (GBK, Chinese titles), grown to a given size.
#include <cstddef>
#include <string>

namespace regex_bench {

const char kPlaylistPattern[] = R"re(data-index=".+" data-id=(.+\d))re";
const char kQualityPattern[] = R"re(QualityLevelName":"(.{2,5})","videoUrl":"(http.+?)","fileSize":(.+?),")re";

enum class Shape {
  kItemPerLine,   // playlist page, one list item per line (the playlist pattern)
  kOneLine,       // the same page with its line feeds taken out (the playlist pattern)
  kQualityReply,  // file-info reply: one line of JSON with many quality levels (the quality pattern)
};

struct Case {
  const char* name;
  Shape shape;
  const char* pattern;
};

const Case kCases[] = {
    {"item per line", Shape::kItemPerLine, kPlaylistPattern},
    {"one line", Shape::kOneLine, kPlaylistPattern},
    {"quality reply", Shape::kQualityReply, kQualityPattern},
};

const size_t kSizes[] = {100 * 1024, 1024 * 1024, 10 * 1024 * 1024};

inline std::string SizeName(size_t bytes) {
  return bytes >= 1024 * 1024 ? std::to_string(bytes / (1024 * 1024)) + " MB" : std::to_string(bytes / 1024) + " KB";
}

// GBK titles and quality names, picked in turn.
inline const char* Title(size_t i) {
  static const char* const kTitles[] = {
      "\xC7\xE7\xCC\xEC\xB5\xC4\xD4\xBC\xB6\xA8",  // 晴天的约定
      "\xD0\xC7\xBA\xD3\xC2\xFE\xB2\xBD",          // 星河漫步
      "\xCF\xC4\xD2\xB9\xCD\xED\xB7\xE7",          // 夏夜晚风
      "\xB3\xC7\xCA\xD0\xD6\xAE\xB9\xE2 MV",       // 城市之光 MV
  };
  return kTitles[i % 4];
}

inline const char* QualityName(size_t i) {
  static const char* const kNames[] = {"\xC6\xD5\xC7\xE5", "\xB8\xDF\xC7\xE5", "\xB3\xAC\xC7\xE5", "1080P"};
  return kNames[i % 4];  // 普清 高清 超清 1080P
}

inline std::string MakeSubject(Shape shape, size_t bytes) {
  std::string text;
  text.reserve(bytes + 512);
  if (shape == Shape::kQualityReply) {
    text = R"({"videoId":1000001,"title":")" + std::string(Title(0)) +
           R"(","artistName":")"
           "\xC1\xD6\xD0\xA1\xD3\xEA"
           R"(","duration":212,"videoFiles":[)";
    for (size_t i = 0; text.size() < bytes; ++i) {
      const std::string level = std::to_string(i % 5 + 1);
      text += std::string(i ? "," : "") + R"({"qualityLevel":)" + level + R"(,"qualityLevelName":")" + QualityName(i) +
              R"(","videoUrl":"http://127.0.0.1:47810/media/)" + std::to_string(1000001 + i) + "/" + level +
              R"(.mp4","fileSize":)" + std::to_string(5242880 + 7919 * i) + R"(,"bitRate":)" +
              std::to_string(400 * (i % 5 + 1)) + R"(,"mediaType":"mp4"})";
    }
    text += R"(],"status":"ok"})";
    return text;
  }
  const char* newline = shape == Shape::kItemPerLine ? "\n" : "";
  text += std::string("<!DOCTYPE html>") + newline + R"(<html lang="zh-CN">)" + newline +
          R"(<head><meta charset="gbk"><title>)" + Title(1) + "</title></head>" + newline + "<body>" + newline +
          R"(<ul class="playlist" id="pl-1">)" + newline;
  for (size_t i = 0; text.size() < bytes; ++i) {
    const std::string id = std::to_string(1000001 + i);
    text += R"(<li class="pl-item" data-index=")" + std::to_string(i + 1) + R"(" data-id=)" + id + ">" + newline +
            R"(<a class="pl-link" href="/video/)" + id + R"(">)" + Title(i) + "</a></li>" + newline;
  }
  text += std::string("</ul>") + newline + "</body>" + newline + "</html>" + newline;
  return text;
}

}  // namespace regex_bench
