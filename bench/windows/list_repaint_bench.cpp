// What drawing ResultList costs as its rows grow: a whole repaint of a page of rows and a page scrolled down and
// back, at 100 and at 10,000 rows, for the program's list (owner-data, rows from ResultRows through
// ListCellTexts, painted by the skin) against the plain owner-data list view with the same rows.
//   list_repaint_bench.exe [repaints]
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/list_cell_texts.h"
#include "bench_clock.h"
#include "output/result_rows.h"
#include "skin/controls/skinned_controls.h"
#include "skin/skin.h"

namespace {

// ResultList's place and columns in MainWindow.
constexpr int kListLeft = 30, kListTop = 135, kListWidth = 640, kListHeight = 259;
constexpr int kColumnWidths[kVideoColumnCount] = {150, 100, 80, 300};

ResultRows* benchRows = nullptr;
ListCellTexts* benchTexts = nullptr;

LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == LVN_GETDISPINFOW) {
      auto& cell = reinterpret_cast<NMLVDISPINFOW&>(*header);
      if ((cell.item.mask & LVIF_TEXT) && cell.item.pszText && cell.item.cchTextMax > 0) {
        const std::wstring& text = benchTexts->Text(cell.item.iItem, cell.item.iSubItem);
        const size_t length = std::min(text.size(), static_cast<size_t>(cell.item.cchTextMax) - 1);
        text.copy(cell.item.pszText, length);
        cell.item.pszText[length] = L'\0';
      }
      return 0;
    }
    if (header->code == LVN_ODCACHEHINT) {
      const auto& hint = reinterpret_cast<const NMLVCACHEHINT&>(*header);
      benchTexts->Hint(hint.iFrom, hint.iTo);
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

VideoRow Row(size_t n) {
  const std::string number = std::to_string(n);
  // 合成曲目n, 高清, as the bundled site's generated videos read.
  return {"\xBA\xCF\xB3\xC9\xC7\xFA\xC4\xBF" + number, "\xB8\xDF\xC7\xE5", "11.5MB",
          "http://127.0.0.1:47810/media/" + std::to_string(2000000 + n) + "/2.mp4", std::to_string(2000000 + n), -1};
}

// The top window; `list` receives its list (skinning adds children of its own, the scroll overlays).
HWND MakeWindow(bool skinned, HWND& list) {
  HWND window = CreateWindowExW(0, L"ListRepaintBench", L"Lumora V2.0", WS_POPUP | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                                100, 100, 700, 436, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_OWNERDATA,
                              kListLeft, kListTop, kListWidth, kListHeight, window, nullptr, nullptr, nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (int i = 0; i < kVideoColumnCount; ++i) {
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = kColumnWidths[i];
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  if (skinned) SkinWindow(window, ProgramWindowOptions());
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  Pump();
  return window;
}

struct Figures {
  double repaint, scroll, grown;
};

Figures Measure(bool skinned, size_t rowCount, int repaints) {
  ResultRows rows;
  ListCellTexts texts(rows);
  benchRows = &rows;
  benchTexts = &texts;
  for (size_t n = 1; n <= rowCount; ++n) rows.Append({Row(n)});
  HWND list = nullptr;
  HWND window = MakeWindow(skinned, list);
  SendMessageW(list, LVM_SETITEMCOUNT, rowCount, LVSICF_NOINVALIDATEALL);
  // The middle of the list: at 10,000 rows a page far from either end.
  SendMessageW(list, LVM_ENSUREVISIBLE, rowCount / 2, FALSE);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();

  double start = SecondsNow();
  for (int i = 0; i < repaints; ++i) {
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  GdiFlush();
  const double repaint = (SecondsNow() - start) / repaints;

  start = SecondsNow();
  for (int i = 0; i < repaints; ++i) {
    SendMessageW(list, WM_VSCROLL, i % 2 == 0 ? SB_PAGEDOWN : SB_PAGEUP, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  GdiFlush();
  const double scroll = (SecondsNow() - start) / repaints;

  // A showing of a run: eight more rows, all below the page in view.
  SendMessageW(list, LVM_ENSUREVISIBLE, 0, FALSE);
  UpdateWindow(list);
  size_t count = rowCount;
  start = SecondsNow();
  for (int i = 0; i < repaints; ++i) {
    count += 8;
    for (size_t n = 0; n < 8; ++n) rows.Append({Row(count + n)});
    SendMessageW(list, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  GdiFlush();
  const double grown = (SecondsNow() - start) / repaints;

  DestroyWindow(window);
  Pump();
  benchRows = nullptr;
  benchTexts = nullptr;
  return {repaint, scroll, grown};
}

}  // namespace

int main(int argc, char** argv) {
  const int repaints = argc > 1 ? std::atoi(argv[1]) : 200;
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  StartSkinEngine();
  StartSkinnedControls();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BenchWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ListRepaintBench";
  RegisterClassExW(&wc);
  ApplyTheme("", "", 14662942, std::nullopt, 4);
  SetSkinOptions(1, 0, 0);

  std::printf("ResultList, 640 x 259, 4 columns, owner-data rows; mean of %d runs each\n", repaints);
  std::printf("%-22s %8s %14s %14s %22s\n", "list", "rows", "repaint (ms)", "page down (ms)",
              "8 rows below view (ms)");
  for (const bool skinned : {false, true}) {
    for (const size_t count : {static_cast<size_t>(100), static_cast<size_t>(10000)}) {
      const Figures f = Measure(skinned, count, repaints);
      std::printf("%-22s %8zu %14.3f %14.3f %22.3f\n", skinned ? "Lumora (skinned)" : "plain list view", count,
                  f.repaint * 1e3, f.scroll * 1e3, f.grown * 1e3);
    }
  }
  return 0;
}
