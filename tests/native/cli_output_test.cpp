// What lumora-cli writes for each video: the rows -q, --best, --worst and the default pick, --print lines, and
// any list format written row by row giving exactly the bytes of the whole list at once.
#include <gtest/gtest.h>

#include "cli/print_template.h"
#include "cli/quality_pick.h"
#include "output/list_formats.h"
#include "output/list_stream.h"
#include "web/charset.h"

namespace {

std::string Gbk(const std::string& utf8) {
  std::string from = "UTF-8", to = "GBK";
  return ConvertCharset(utf8, from, to);
}

VideoRow Level(const std::string& quality, int64_t bytes) {
  return {Gbk("晴天"), quality, "1MB", "http://h/media/" + std::to_string(bytes) + ".mp4", "1000001", bytes};
}

std::vector<std::string> Qualities(const std::vector<VideoRow>& rows) {
  std::vector<std::string> names;
  for (const VideoRow& row : rows) names.push_back(row.quality);
  return names;
}

TEST(PickQualities, TakesWhatEachRuleAsks) {
  const std::vector<VideoRow> levels = {Level(Gbk("普清"), 1), Level("1080P", 2), Level(Gbk("高清"), 3),
                                        Level("1080P", 4)};
  using Names = std::vector<std::string>;
  const struct {
    QualityRule rule;
    Names names;
    bool wholeVideo;
    Names picked;
  } cases[] = {
      {QualityRule::kRunDefault, {}, true, {Gbk("普清"), "1080P", Gbk("高清"), "1080P"}},
      {QualityRule::kRunDefault, {}, false, {"1080P"}},
      {QualityRule::kAll, {}, false, {Gbk("普清"), "1080P", Gbk("高清"), "1080P"}},
      {QualityRule::kBest, {}, true, {"1080P"}},
      {QualityRule::kWorst, {}, true, {Gbk("普清")}},
      // The order of the names decides, not the order of the levels; ASCII case is not looked at.
      {QualityRule::kNamed, {"4K", "高清", "普清"}, true, {Gbk("高清")}},
      {QualityRule::kNamed, {"1080p"}, false, {"1080P"}},
      {QualityRule::kNamed, {"4K", "蓝光"}, true, {}},
      {QualityRule::kNamed, {"高"}, true, {}},
  };
  for (const auto& c : cases) {
    const std::vector<VideoRow> picked = PickQualities(levels, c.rule, c.names, c.wholeVideo);
    EXPECT_EQ(Qualities(picked), c.picked) << static_cast<int>(c.rule) << (c.names.empty() ? "" : c.names[0]);
  }
  // Of two levels of one name, the first; a quality name sent with escapes is matched as it reads.
  EXPECT_EQ(PickQualities(levels, QualityRule::kNamed, {"1080P"}, true).front().bytes, 2);
  EXPECT_EQ(PickQualities({Level("\\u84dd\\u5149", 9)}, QualityRule::kNamed, {"蓝光"}, true).size(), 1u);
  EXPECT_TRUE(PickQualities({}, QualityRule::kBest, {}, true).empty());
}

TEST(PrintTemplate, FillsEveryFieldAndKeepsTheRest) {
  PrintFields fields;
  fields.index = 12;
  fields.id = "1000001";
  fields.title = "晴天";
  fields.quality = "高清";
  fields.size = "11.8MB";
  fields.bytes = "12345678";
  fields.url = "http://h/2.mp4";
  const struct {
    const char* text;
    const char* filled;
  } cases[] = {
      {"{index} {id} {title} {quality} {size} {bytes} {url}", "12 1000001 晴天 高清 11.8MB 12345678 http://h/2.mp4"},
      {"{url}\t{url}", "http://h/2.mp4\thttp://h/2.mp4"},
      {"{{id}} {{{id}}}", "{id} {1000001}"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const auto& c : cases) {
    PrintTemplate print;
    std::string error;
    ASSERT_TRUE(print.Parse(c.text, error)) << c.text << ": " << error;
    EXPECT_EQ(print.Fill(fields), c.filled);
  }
  for (const char* wrong : {"{Title}", "{}", "{url", "url}", "{{url}", "{ url }"}) {
    PrintTemplate print;
    std::string error;
    EXPECT_FALSE(print.Parse(wrong, error)) << wrong;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ListStream, RowByRowGivesTheBytesOfTheWholeList) {
  const std::vector<VideoRow> rows = {Level(Gbk("普清"), 1), Level("a\"b\\c\n", 2), Level(Gbk("高清"), 3)};
  ListOptions options;
  options.siteAddress = "http://www.site.test/";
  // How the rows come: all at once, one by one, with videos of no rows between, and none at all.
  const std::vector<std::vector<std::vector<VideoRow>>> deliveries = {
      {rows}, {{rows[0]}, {rows[1]}, {rows[2]}}, {{}, {rows[0], rows[1]}, {}, {rows[2]}, {}}, {}, {{}, {}},
  };
  for (const ListFormat& format : ListFormats()) {
    for (const auto& delivery : deliveries) {
      std::vector<VideoRow> all;
      ListStream stream(format, options);
      std::string bytes;
      for (const auto& video : delivery) {
        bytes += stream.Rows(video);
        all.insert(all.end(), video.begin(), video.end());
      }
      bytes += stream.End();
      EXPECT_EQ(bytes, format.write(all, options)) << format.name << " " << delivery.size();
    }
  }
}

}  // namespace
