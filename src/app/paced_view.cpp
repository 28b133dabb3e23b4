#include "app/paced_view.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// Time left of `interval` since `since`; 0 once it has passed. Tick counts wrap: only differences count.
DWORD Left(DWORD since, DWORD interval, DWORD now) {
  const DWORD passed = now - since;
  return passed >= interval ? 0 : interval - passed;
}

// Appended rows in view are drawn and the view stays where the user left it.
constexpr DWORD kAppendFlags = LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL;

}  // namespace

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
  ShowDue();
}

void PacedView::RowsAdded(size_t count) {
  rowsKnown_ = count;
  // The first rows in an empty list are the ones the user waits for.
  if (rowsShown_ == 0 && count > 0) {
    ShowRows(kAppendFlags);
    return;
  }
  ShowDue();
}

void PacedView::RowsRemoved(size_t count, int selected) {
  rowsKnown_ = count;
  // Every row after the first one taken out has moved: the list draws itself whole and may scroll to stay
  // within its rows.
  ShowRows(0);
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

void PacedView::ShowNow() {
  StopTimer();
  if (textChanged_) ShowText();
  if (rowsShown_ != rowsKnown_) ShowRows(kAppendFlags);
}

DWORD PacedView::TextDueIn(DWORD now) const { return textChanged_ ? Left(textShownAt_, intervalMs_, now) : INFINITE; }

DWORD PacedView::RowsDueIn(DWORD now) const {
  if (rowsShown_ == rowsKnown_) return INFINITE;
  return Left(rowsShownAt_, NewRowsInView() ? intervalMs_ : outOfViewIntervalMs_, now);
}

bool PacedView::NewRowsInView() const {
  const LRESULT top = SendMessageW(resultList_, LVM_GETTOPINDEX, 0, 0);
  const LRESULT perPage = SendMessageW(resultList_, LVM_GETCOUNTPERPAGE, 0, 0);
  // The first new row goes right after the last one shown; a partly visible row counts as in view.
  return static_cast<LRESULT>(rowsShown_) <= top + perPage;
}

void PacedView::ShowDue() {
  DWORD now = GetTickCount();
  if (TextDueIn(now) == 0) ShowText();
  if (RowsDueIn(now) == 0) ShowRows(kAppendFlags);
  now = GetTickCount();
  const DWORD due = std::min(TextDueIn(now), RowsDueIn(now));
  if (due == INFINITE) {
    StopTimer();
    return;
  }
  // A timer already set for no later than this serves.
  if (timerSet_ && static_cast<LONG>(timerDue_ - (now + due)) <= 0) return;
  // Setting a timer again under the same id replaces it. The timer's id is this view: the callback finds its
  // way back without a global.
  timerSet_ = SetTimer(resultList_, reinterpret_cast<UINT_PTR>(this), std::max<DWORD>(due, USER_TIMER_MINIMUM),
                       ShowLater) != 0;
  timerDue_ = now + due;
  if (!timerSet_) ShowNow();
}

void CALLBACK PacedView::ShowLater(HWND, UINT, UINT_PTR self, DWORD) {
  auto* view = reinterpret_cast<PacedView*>(self);
  view->StopTimer();
  view->ShowDue();
}

void PacedView::StopTimer() {
  if (!timerSet_) return;
  KillTimer(resultList_, reinterpret_cast<UINT_PTR>(this));
  timerSet_ = false;
}

void PacedView::ShowText() {
  textChanged_ = false;
  // The label is transparent: erasing puts the skin back behind the new text, so no trace of a longer old text
  // stays.
  RedrawWindow(statusLine_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  textShownAt_ = GetTickCount();
}

void PacedView::ShowRows(DWORD flags) {
  SendMessageW(resultList_, LVM_SETITEMCOUNT, static_cast<WPARAM>(rowsKnown_), static_cast<LPARAM>(flags));
  rowsShown_ = rowsKnown_;
  rowsShownAt_ = GetTickCount();
}
