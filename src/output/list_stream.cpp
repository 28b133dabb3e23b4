/*
 * Writes a list in pieces: Rows may be called many times, then End once after the last row. A
 * format without a frame needs no state between calls.
 */
#include "output/list_stream.h"

std::string ListStream::Rows(const std::vector<ListRow>& rows) {
  const ListFrame* frame = format_.frame;
  if (!frame) return rows.empty() ? std::string() : format_.write(rows, options_);
  std::string bytes;
  for (const ListRow& row : rows) {
    // anyRow_ outlives the call, so a later batch starts with the separator.
    bytes += anyRow_ ? frame->separator : frame->opening;
    bytes += frame->item(row);
    anyRow_ = true;
  }
  return bytes;
}

std::string ListStream::End() const {
  const ListFrame* frame = format_.frame;
  if (!frame) return std::string();
  return anyRow_ ? frame->closing : frame->empty;
}
