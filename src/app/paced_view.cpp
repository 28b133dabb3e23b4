#include "app/paced_view.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "app/skin_hooks.h"
#include "web/wide_text_win.h"

namespace {

constexpr LONG_PTR kScrollBarStyles = WS_VSCROLL | WS_HSCROLL;

// The list or one of its children (the header) has something waiting to be drawn.
bool DrawingDue(HWND list) {
  if (GetUpdateRect(list, nullptr, FALSE)) return true;
  for (HWND child = GetWindow(list, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetUpdateRect(child, nullptr, FALSE)) return true;
  }
  return false;
}

}  // namespace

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
    // What is due to be drawn (the last showing's rows, a scroll) is drawn before the list is held: holding
    // it would take the drawing away, and every showing would then have to draw everything.
    if (DrawingDue(resultList_)) RedrawWindow(resultList_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    topWhenHeld_ = top;
    firstNewRow_ = count;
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
  // Asked for from within a run's step: a list to be drawn whole is left to its own paint, so the step ends
  // (and whatever waits on the window is answered) first.
  if (firstRows_) {
    Show(false);
    return;
  }
  if (timerSet_) return;
  const DWORD since = GetTickCount() - lastShown_;
  if (since >= intervalMs_) {
    Show(false);
    return;
  }
  // The timer's id is this view: the callback finds its way back without a global.
  timerSet_ = SetTimer(resultList_, reinterpret_cast<UINT_PTR>(this), intervalMs_ - since, ShowLater) != 0;
  if (!timerSet_) Show(false);
}

void CALLBACK PacedView::ShowLater(HWND list, UINT, UINT_PTR self, DWORD) {
  KillTimer(list, self);
  auto* view = reinterpret_cast<PacedView*>(self);
  view->timerSet_ = false;
  if (view->holds_ == 0) view->ShowNow();
}

void PacedView::Show(bool paintList) {
  if (!OnWindowThread()) return;  // nothing waits for another thread
  firstRows_ = false;
  if (!listHeld_ && !textChanged_) return;
  if (listHeld_) DrawHeldRows(paintList);
  if (textChanged_) {
    textChanged_ = false;
    // The label is transparent: erasing puts the skin back behind the new text, so no trace of a longer old
    // text stays.
    RedrawWindow(statusLine_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  lastShown_ = GetTickCount();
}

void PacedView::DrawHeldRows(bool paintList) {
  listHeld_ = false;
  // Scrolled or asked to draw meanwhile: the rows in view are not the ones drawn.
  bool wholeList =
      DrawingDue(resultList_) || SendMessageW(resultList_, LVM_GETTOPINDEX, 0, 0) != topWhenHeld_;
  const LONG_PTR barsBefore = GetWindowLongPtrW(resultList_, GWL_STYLE) & kScrollBarStyles;
  // Where the first new row lies does not change with the release; asked afterwards, the list would first
  // repaint its moved scroll bars.
  const LONG newRowsTop = rowsSeen_ ? NewRowsTop() : 0;
  // Released, the list sets both its scroll bars twice over, and Wine draws the system's bar each time (10 to 30
  // ms a time in this window), under the skin's overlays where nobody sees it. Marked hidden for the release,
  // the list draws nothing; the window's own handling of the message clears and sets the visible mark without
  // a message or a redraw of its own.
  DefWindowProcW(resultList_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(resultList_, WM_SETREDRAW, TRUE, 0);
  DefWindowProcW(resultList_, WM_SETREDRAW, TRUE, 0);
  // A bar that came or went moved the list's frame and client area, and narrowed or widened its header. The
  // rows stay where they are: the frame (with the place of the bars) is drawn with any paint of the list.
  const bool barsChanged = (GetWindowLongPtrW(resultList_, GWL_STYLE) & kScrollBarStyles) != barsBefore;
  if (barsChanged && !rowsSeen_) wholeList = true;
  if (wholeList || rowsSeen_) {
    // A frame that moved would have the system paint the non-client area after the list's own painting, the
    // costliest drawing the list has (about 40 ms), only for the frame and bars to be drawn over it again:
    // that painting is taken off. Shown on its own (the pace's timer), the list is painted there and then,
    // rather than with the next step of a run, which may be bringing eight videos.
    RedrawWindow(resultList_, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME);
    const UINT paintNow = paintList ? RDW_UPDATENOW : 0;
    if (wholeList) {
      RedrawWindow(resultList_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | paintNow);
    } else {
      DrawNewRows(newRowsTop, barsChanged, paintNow);
    }
  } else {
    // The list takes the release for a reason to draw everything: only the scroll bar needs it.
    ValidateRect(resultList_, nullptr);
    skin_hooks::RepaintScrollBars(resultList_);
  }
  rowsSeen_ = false;
}

LONG PacedView::NewRowsTop() const {
  RECT first = {};
  first.left = LVIR_BOUNDS;
  const LRESULT found =
      SendMessageW(resultList_, LVM_GETITEMRECT, static_cast<WPARAM>(firstNewRow_), reinterpret_cast<LPARAM>(&first));
  return found ? first.top : 0;
}

void PacedView::DrawNewRows(LONG newRowsTop, bool barsChanged, UINT paintNow) {
  // The rows from the first new one down: the ones above are on the screen as they were.
  RECT rows = {};
  GetClientRect(resultList_, &rows);
  rows.top = std::max(rows.top, newRowsTop);
  if (barsChanged) {
    for (HWND child = GetWindow(resultList_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      RedrawWindow(child, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | paintNow);
    }
  }
  RedrawWindow(resultList_, &rows, nullptr, RDW_ERASE | RDW_INVALIDATE);
  skin_hooks::LimitNextListPaint(resultList_);
  if (paintNow) UpdateWindow(resultList_);
}
