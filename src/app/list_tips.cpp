#include "app/list_tips.h"

#include <cwchar>
#include <vector>

#include "resolve/video_row.h"

namespace {

// The list view's own padding around a cell's text, on both sides together.
constexpr int kCellPadding = 12;
constexpr int kLongestUrl = 4096;

}  // namespace

void FillUrlTip(HWND list, NMLVGETINFOTIPW& tip) {
  if (tip.iItem < 0 || !tip.pszText || tip.cchTextMax <= 0) return;
  std::vector<wchar_t> url(kLongestUrl, L'\0');
  LVITEMW item = {};
  item.iSubItem = kUrlColumn;
  item.pszText = url.data();
  item.cchTextMax = static_cast<int>(url.size());
  if (SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(tip.iItem), reinterpret_cast<LPARAM>(&item)) <= 0) {
    return;
  }
  const LRESULT width = SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(url.data()));
  const LRESULT columnWidth = SendMessageW(list, LVM_GETCOLUMNWIDTH, kUrlColumn, 0);
  if (width + kCellPadding <= columnWidth) {
    tip.pszText[0] = L'\0';
    return;
  }
  // The list view may have put the row's title in the tip already; the URL replaces it.
  wcsncpy(tip.pszText, url.data(), static_cast<size_t>(tip.cchTextMax) - 1);
  tip.pszText[tip.cchTextMax - 1] = L'\0';
}
