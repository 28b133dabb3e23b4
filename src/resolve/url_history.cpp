#include "resolve/url_history.h"

#include "resolve/result_window.h"
#include "web/gbk_text.h"

namespace {

constexpr int kHistoryLimit = 10;

// The empty text counts as held by every non-empty item and by no empty one.
bool ItemHolds(const std::string& item, const std::string& text) {
  return !item.empty() && FindInText(item, text) != -1;
}

}  // namespace

void RememberAddress(ResultWindow& window) {
  const int count = window.UrlBoxItemCount();
  const std::string text = window.UrlBoxText();
  bool known = false;
  for (int i = 0; i < count && !known; ++i) known = ItemHolds(window.UrlBoxItem(i), text);
  if (!known) window.AddUrlBoxItem(text);
  if (count >= kHistoryLimit) window.DeleteUrlBoxItem(0);
}
