#pragma once
// --print: one line per row from a template such as "{index} {title} {url}".
#include <string>
#include <vector>

// A row's texts as --print shows them (UTF-8, escapes decoded, no control characters).
struct PrintFields {
  int index = 0;  // the row's number in the whole output, from 1
  std::string id, title, quality, size, bytes, url;
};

class PrintTemplate {
 public:
  // Takes the fields {index} {id} {title} {quality} {size} {bytes} {url}; "{{" and "}}" stand for one brace.
  // False, with `error` naming the fault, for any other field or a lone brace.
  bool Parse(const std::string& text, std::string& error);

  // The filled template, without a line end.
  std::string Fill(const PrintFields& fields) const;

 private:
  enum class Field { kNone, kIndex, kId, kTitle, kQuality, kSize, kBytes, kUrl };
  struct Piece {
    std::string literal;  // written before the field
    Field field = Field::kNone;
  };
  std::vector<Piece> pieces_;
};
