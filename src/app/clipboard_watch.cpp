/*
 * Filters clipboard text down to new addresses by comparing each trimmed text with the last one
 * remembered.
 */
#include "app/clipboard_watch.h"

#include "resolve/address_kind.h"

namespace {

constexpr char kWhiteSpace[] = " \t\r\n";

}  // namespace

std::string TrimmedClipboardText(const std::string& text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

void ClipboardWatch::SetOn(HWND window, bool on) {
  if (on == IsOn()) return;
  if (on) {
    // Set only on success, so after a failed registration IsOn stays false and SetOn(true) can try
    // again.
    if (AddClipboardFormatListener(window)) listening_ = window;
  } else {
    RemoveClipboardFormatListener(listening_);
    listening_ = nullptr;
  }
}

void ClipboardWatch::NoteOwnCopy(const std::string& text) { lastText_ = TrimmedClipboardText(text); }

std::string ClipboardWatch::TakeAddress(const std::string& clipboardText) {
  const std::string text = TrimmedClipboardText(clipboardText);
  if (text.empty() || text == lastText_) return {};
  // Remembered before the checks below, so rejected text counts too: address A, then a plain word,
  // then A hands A on twice.
  lastText_ = text;
  // UrlBox holds one line: several lines are a batch for ImportItem, not an address.
  if (text.find_first_of("\r\n") != std::string::npos) return {};
  return ClassifyAddress(text) == AddressKind::kUnknown ? std::string() : text;
}
