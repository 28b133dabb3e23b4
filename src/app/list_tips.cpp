#include "app/list_tips.h"

#include "app/wide_buffer.h"
#include "resolve/video_row.h"

namespace {

// The list view's own padding around a cell's text, on both sides together.
constexpr int kCellPadding = 12;
constexpr int kLongestUrl = 4096;

}  // namespace

void FillUrlTip(HWND list, const std::wstring& url, NMLVGETINFOTIPW& tip) {
  if (tip.iItem < 0 || !tip.pszText || tip.cchTextMax <= 0 || url.empty()) return;
  const std::wstring measured = url.substr(0, WholeCharacterUnits(url, kLongestUrl));
  const LRESULT width = SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(measured.c_str()));
  const LRESULT columnWidth = SendMessageW(list, LVM_GETCOLUMNWIDTH, kUrlColumn, 0);
  if (width + kCellPadding <= columnWidth) {
    tip.pszText[0] = L'\0';
    return;
  }
  // The list view may have put the row's title in the tip already; the URL replaces it.
  CopyToWideBuffer(url, tip.pszText, static_cast<size_t>(tip.cchTextMax));
}
