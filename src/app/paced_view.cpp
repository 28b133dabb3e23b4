#include "app/paced_view.h"

#include <commctrl.h>

PacedView::~PacedView() { StopTimer(); }

void PacedView::Attach(HWND statusLine, HWND resultList) {
  statusLine_ = statusLine;
  resultList_ = resultList;
}

void PacedView::ShowStatus(const std::wstring& text) {
  // The label draws itself on WM_SETTEXT there and then; the window's own handling only stores the text, which
  // is what every reader of the label sees from now on.
  DefWindowProcW(statusLine_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  textChanged_ = true;
  Request();
}

void PacedView::RowsAdded(size_t count) {
  rowsKnown_ = count;
  // The first rows in an empty list are the ones the user waits for.
  if (rowsShown_ == 0 && count > 0) {
    ShowNow();
    return;
  }
  Request();
}

void PacedView::RowsRemoved(size_t count, int selected) {
  rowsKnown_ = count;
  // Every row after the first one taken out has moved: the list draws itself whole and may scroll to stay
  // within its rows.
  SetListCount(count, 0);
  // An owner-data list keeps the selection by position, which now names another row: it is set again.
  LVITEMW clear = {};
  clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(resultList_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  if (selected >= 0) {
    LVITEMW select = {};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(resultList_, LVM_SETITEMSTATE, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&select));
  }
  ShowNow();
}

void PacedView::Request() {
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

void CALLBACK PacedView::ShowLater(HWND, UINT, UINT_PTR self, DWORD) { reinterpret_cast<PacedView*>(self)->ShowNow(); }

void PacedView::StopTimer() {
  if (!timerSet_) return;
  KillTimer(resultList_, reinterpret_cast<UINT_PTR>(this));
  timerSet_ = false;
}

void PacedView::SetListCount(size_t count, DWORD flags) {
  SendMessageW(resultList_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), static_cast<LPARAM>(flags));
  rowsShown_ = count;
}

void PacedView::ShowNow() {
  StopTimer();
  if (rowsShown_ != rowsKnown_) {
    // Rows appended: only those in view are drawn, and the view stays where the user left it.
    SetListCount(rowsKnown_, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  }
  if (textChanged_) {
    textChanged_ = false;
    // The label is transparent: erasing puts the skin back behind the new text, so no trace of a longer old
    // text stays.
    RedrawWindow(statusLine_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  lastShown_ = GetTickCount();
}
