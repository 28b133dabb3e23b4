#include "app/paced_view.h"

#include <commctrl.h>

#include <climits>

#include "app/skin_hooks.h"
#include "web/wide_text_win.h"

void PacedView::Attach(HWND statusLine, HWND resultList) {
  statusLine_ = statusLine;
  resultList_ = resultList;
}

bool PacedView::OnWindowThread() const {
  return GetWindowThreadProcessId(resultList_, nullptr) == GetCurrentThreadId();
}

// Timers belong to the window's thread, and so does what waits to be drawn: from any other thread a change
// is made and drawn as the controls do it themselves.

void PacedView::ShowStatus(const std::wstring& text) {
  if (!OnWindowThread()) {
    SendMessageW(statusLine_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return;
  }
  // The label draws itself on WM_SETTEXT there and then; the window's own handling only stores the text.
  DefWindowProcW(statusLine_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  textChanged_ = true;
  Request();
}

void PacedView::AppendRows(const std::vector<VideoRow>& rows) {
  if (rows.empty()) return;
  if (!OnWindowThread()) {
    InsertRows(rows);
    return;
  }
  const LRESULT count = SendMessageW(resultList_, LVM_GETITEMCOUNT, 0, 0);
  // The first rows in an empty list are the ones the user waits for: they are drawn as soon as they may.
  if (count == 0) firstRows_ = true;
  // Rows added below the last one in view change nothing in the list's client area, only its scroll bar.
  const LRESULT top = SendMessageW(resultList_, LVM_GETTOPINDEX, 0, 0);
  const LRESULT inView = SendMessageW(resultList_, LVM_GETCOUNTPERPAGE, 0, 0);
  if (count <= top + inView) rowsSeen_ = true;
  if (!listHeld_) {
    if (GetUpdateRect(resultList_, nullptr, FALSE)) rowsSeen_ = true;  // already due to be drawn: draw it all
    topWhenHeld_ = top;
    // Held, the list recomputes its scroll bar once for all the rows it takes until the next showing.
    SendMessageW(resultList_, WM_SETREDRAW, FALSE, 0);
    listHeld_ = true;
  }
  InsertRows(rows);
  Request();
}

void PacedView::InsertRows(const std::vector<VideoRow>& rows) {
  for (const VideoRow& row : rows) {
    const std::string* cells[kVideoColumnCount] = {&row.title, &row.quality, &row.size, &row.url};
    std::wstring wide = WideFromGbk(*cells[kTitleColumn]);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = INT_MAX;  // past the end: appended
    item.pszText = &wide[0];
    const LRESULT at = SendMessageW(resultList_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    if (at < 0) return;
    for (int column = kQualityColumn; column < kVideoColumnCount; ++column) {
      wide = WideFromGbk(*cells[column]);
      LVITEMW cell = {};
      cell.iSubItem = column;
      cell.pszText = &wide[0];
      SendMessageW(resultList_, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
    }
  }
}

void PacedView::Hold(bool hold) {
  if (!OnWindowThread()) return;
  holds_ += hold ? 1 : -1;
  if (holds_ < 0) holds_ = 0;
  if (!hold) Request();
}

void PacedView::Request() {
  if (holds_ > 0) return;
  if (firstRows_) {
    ShowNow();
    return;
  }
  if (timerSet_) return;
  const DWORD since = GetTickCount() - lastShown_;
  if (since >= intervalMs_) {
    ShowNow();
    return;
  }
  // The timer's id is this view: the callback finds its way back without a global.
  timerSet_ = SetTimer(resultList_, reinterpret_cast<UINT_PTR>(this), intervalMs_ - since, ShowLater) != 0;
  if (!timerSet_) ShowNow();
}

void CALLBACK PacedView::ShowLater(HWND list, UINT, UINT_PTR self, DWORD) {
  KillTimer(list, self);
  auto* view = reinterpret_cast<PacedView*>(self);
  view->timerSet_ = false;
  if (view->holds_ == 0) view->ShowNow();
}

void PacedView::ShowNow() {
  if (!OnWindowThread()) return;  // nothing waits for another thread
  firstRows_ = false;
  if (!listHeld_ && !textChanged_) return;
  if (listHeld_) DrawHeldRows();
  if (textChanged_) {
    textChanged_ = false;
    // The label is transparent: erasing puts the skin back behind the new text, so no trace of a longer old
    // text stays.
    RedrawWindow(statusLine_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  lastShown_ = GetTickCount();
}

void PacedView::DrawHeldRows() {
  listHeld_ = false;
  // Scrolled or asked to draw meanwhile: the rows in view are not the ones drawn.
  if (GetUpdateRect(resultList_, nullptr, FALSE) ||
      SendMessageW(resultList_, LVM_GETTOPINDEX, 0, 0) != topWhenHeld_) {
    rowsSeen_ = true;
  }
  SendMessageW(resultList_, WM_SETREDRAW, TRUE, 0);
  if (rowsSeen_) {
    RedrawWindow(resultList_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  } else {
    // The list takes the release for a reason to draw everything: only the scroll bar needs it.
    ValidateRect(resultList_, nullptr);
    skin_hooks::RepaintScrollBars(resultList_);
  }
  rowsSeen_ = false;
}
