#include "cli/row_writers.h"

#include "cli/print_template.h"
#include "output/list_stream.h"
#include "output/list_text.h"

namespace {

class ListWriter : public RowWriter {
 public:
  ListWriter(const ListFormat& format, const ListOptions& options) : stream_(format, options) {}
  std::string Video(const std::vector<VideoRow>& rows) override { return stream_.Rows(rows); }
  std::string End() override { return stream_.End(); }

 private:
  ListStream stream_;
};

class TemplateWriter : public RowWriter {
 public:
  explicit TemplateWriter(const std::string& text) {
    std::string error;
    template_.Parse(text, error);  // checked when the options were read
  }

  std::string Video(const std::vector<VideoRow>& rows) override {
    std::string lines;
    for (const VideoRow& row : rows) {
      PrintFields fields;
      fields.index = ++index_;
      fields.id = DecodedLineField(row.videoId);
      fields.title = DecodedLineField(row.title);
      fields.quality = DecodedLineField(row.quality);
      fields.size = DecodedLineField(row.size);
      fields.bytes = row.bytes >= 0 ? std::to_string(row.bytes) : std::string();
      fields.url = DecodedLineField(row.url);
      lines += template_.Fill(fields) + "\n";
    }
    return lines;
  }
  std::string End() override { return std::string(); }

 private:
  PrintTemplate template_;
  int index_ = 0;
};

// A video's id and title on one line, then one indented line per level: quality, size, bytes, URL.
class QualityListing : public RowWriter {
 public:
  std::string Video(const std::vector<VideoRow>& rows) override {
    if (rows.empty()) return std::string();
    std::string text = DecodedLineField(rows.front().videoId) + "  " + DecodedLineField(rows.front().title) + "\n";
    for (const VideoRow& row : rows) {
      text += "  " + DecodedLineField(row.quality) + "  " + DecodedLineField(row.size) + "  " +
              (row.bytes >= 0 ? std::to_string(row.bytes) : std::string("?")) + "  " + DecodedLineField(row.url) + "\n";
    }
    return text;
  }
  std::string End() override { return std::string(); }
};

}  // namespace

std::unique_ptr<RowWriter> MakeRowWriter(const CliOptions& options) {
  switch (options.output) {
    case OutputKind::kTemplate:
      return std::make_unique<TemplateWriter>(options.printTemplate);
    case OutputKind::kQualities:
      return std::make_unique<QualityListing>();
    case OutputKind::kList:
      break;
  }
  ListOptions listOptions;
  listOptions.siteAddress = "http://" + options.videoHost + "/";
  return std::make_unique<ListWriter>(*FindListFormat(options.format), listOptions);
}
