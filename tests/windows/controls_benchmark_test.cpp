// Figures, not checks: how long ResultList takes to repaint with 1,000 rows, skinned and plain. Disabled in
// the normal run; docs/benchmarks.md ("Skin controls") gives the command and the recorded figures.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls_fixture.h"

using namespace controls_test;

namespace {

// The row count sets both how many items FillList inserts and which row Measure scrolls to, so a
// change here makes new figures incomparable with recorded ones.
constexpr int kRows = 1000;
constexpr int kRepaints = 60;

// Fills four columns by plain window messages, so the same code serves the skinned and the plain
// list. The list view copies each text it is sent, which is why the strings built per row may die
// at the end of the loop body.
void FillList(HWND list) {
  const wchar_t* headers[] = {L"\x6807\x9898", L"\x6E05\x6670\x5EA6", L"\x5927\x5C0F", L"\x89C6\x9891\x5730\x5740"};
  const int widths[] = {150, 100, 80, 300};
  for (int i = 0; i < 4; ++i) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(headers[i]);
    column.cx = widths[i];
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  for (int row = 0; row < kRows; ++row) {
    std::wstring title = L"\x97F3\x4E50\x89C6\x9891 " + std::to_wstring(row);
    std::wstring url = L"http://127.0.0.1/video/" + std::to_wstring(row) + L".mp4";
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = &title[0];
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    const wchar_t* cells[] = {L"\x9AD8\x6E05", L"11.8MB", url.c_str()};
    for (int c = 0; c < 3; ++c) {
      LVITEMW sub = {};
      // Column 0 is the item's own label, set by the insert above, so cell c goes to subitem c +
      // 1: the size, c = 1, lands in column 2.
      sub.iSubItem = c + 1;
      sub.pszText = const_cast<wchar_t*>(cells[c]);
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
    }
  }
}

HWND ResultListLike(HWND parent) {
  HWND list = MakeChild(parent, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
                        30, 135, 640, 259);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  return list;
}

// Milliseconds per full repaint of the list (rows and header), median and mean over kRepaints.
void Measure(const char* what, HWND list) {
  // Row 500 is brought into view so that the repaint starts from the middle of the list, and the
  // pump lets the scroll's own painting finish before the clock runs.
  SendMessageW(list, LVM_ENSUREVISIBLE, kRows / 2, FALSE);
  Pump(100);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> times;
  for (int i = 0; i < kRepaints; ++i) {
    QueryPerformanceCounter(&start);
    // RDW_UPDATENOW has the paint messages handled before the call returns; without it the timer
    // would measure only the invalidation. RDW_ALLCHILDREN brings in the header, which is a child
    // window.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    QueryPerformanceCounter(&end);
    // Ticks over ticks per second, times 1000: 25,000 ticks at 10,000,000 per second are 2.5 ms.
    times.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
  }
  std::sort(times.begin(), times.end());
  double sum = 0;
  for (double t : times) sum += t;
  // The sorted order supplies the figures: front is the minimum, back the maximum, and index 30 of
  // 60 the upper of the two middle values.
  std::printf("%-8s %d rows: repaint median %.2f ms, mean %.2f ms, min %.2f ms, max %.2f ms (%d repaints)\n", what,
              kRows, times[times.size() / 2], sum / static_cast<double>(times.size()), times.front(), times.back(),
              kRepaints);
}

}  // namespace

TEST(ControlsBenchmark, DISABLED_ResultListRepaintWithAThousandRows) {
  HWND list = nullptr;
  {
    // The inner scope destroys the skinned window before the plain one is made, so the two are not
    // on screen together.
    SkinnedWindow window(700, 436, [&](HWND w) {
      list = ResultListLike(w);
      FillList(list);
    });
    Measure("skinned", list);
  }
  // The same list on a plain window, for comparison.
  StartEngineOnce();
  HWND plain = CreateWindowExW(0, L"Static", L"plain", WS_POPUP | WS_VISIBLE, 40, 40, 700, 436, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  HWND plainList = ResultListLike(plain);
  FillList(plainList);
  Pump(100);
  Measure("plain", plainList);
  // Destroying the parent destroys its child list too.
  DestroyWindow(plain);
}
