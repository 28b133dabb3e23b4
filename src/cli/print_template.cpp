#include "cli/print_template.h"

bool PrintTemplate::Parse(const std::string& text, std::string& error) {
  static const struct {
    const char* name;
    Field field;
  } kFields[] = {
      {"index", Field::kIndex}, {"id", Field::kId},       {"title", Field::kTitle}, {"quality", Field::kQuality},
      {"size", Field::kSize},   {"bytes", Field::kBytes}, {"url", Field::kUrl},
  };
  pieces_.clear();
  Piece piece;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      piece.literal += c;
      ++i;
      continue;
    }
    if (c == '}') {
      error = "a lone \"}\" (write \"}}\" for a brace)";
      return false;
    }
    if (c != '{') {
      piece.literal += c;
      continue;
    }
    const size_t close = text.find('}', i);
    if (close == std::string::npos) {
      error = "a lone \"{\" (write \"{{\" for a brace)";
      return false;
    }
    const std::string name = text.substr(i + 1, close - i - 1);
    piece.field = Field::kNone;
    for (const auto& known : kFields) {
      if (name == known.name) piece.field = known.field;
    }
    if (piece.field == Field::kNone) {
      error = "no field {" + name + "} (fields: {index} {id} {title} {quality} {size} {bytes} {url})";
      return false;
    }
    pieces_.push_back(piece);
    piece = Piece();
    i = close;
  }
  if (!piece.literal.empty()) pieces_.push_back(piece);
  return true;
}

std::string PrintTemplate::Fill(const PrintFields& fields) const {
  std::string line;
  for (const Piece& piece : pieces_) {
    line += piece.literal;
    switch (piece.field) {
      case Field::kNone:
        break;
      case Field::kIndex:
        line += std::to_string(fields.index);
        break;
      case Field::kId:
        line += fields.id;
        break;
      case Field::kTitle:
        line += fields.title;
        break;
      case Field::kQuality:
        line += fields.quality;
        break;
      case Field::kSize:
        line += fields.size;
        break;
      case Field::kBytes:
        line += fields.bytes;
        break;
      case Field::kUrl:
        line += fields.url;
        break;
    }
  }
  return line;
}
