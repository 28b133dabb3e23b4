// Watches a running Lumora during one resolution run, from outside the process: how quickly its
// user-interface thread answers a sent message (WM_NULL through SendMessageTimeout, every few milliseconds),
// when the first row appears and when StatusLine shows the run's end text. Prints one JSON line.
// Usage: run_responsiveness.exe END_TEXT [TIMEOUT_MS]   (END_TEXT as the user sees it, e.g. 悦单解析完成！)
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double NowMs() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  return static_cast<double>(t.QuadPart - 116444736000000000ULL) / 10000.0;  // Unix epoch, ms
}

struct Controls {
  HWND main = nullptr;
  HWND list = nullptr;
  HWND status = nullptr;
};

BOOL CALLBACK FindControl(HWND child, LPARAM param) {
  auto* c = reinterpret_cast<Controls*>(param);
  wchar_t cls[64] = {};
  GetClassNameW(child, cls, 64);
  if (wcscmp(cls, L"SysListView32") == 0 && !c->list) c->list = child;
  if (wcscmp(cls, L"Static") == 0) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, c->main, reinterpret_cast<POINT*>(&r), 2);
    if (r.left == 59 && r.top == 400) c->status = child;  // StatusLine's place in the window
  }
  return TRUE;
}

std::wstring StatusText(HWND status) {
  wchar_t text[512] = {};
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(status, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &ignored);
  return text;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) {
    std::fprintf(stderr, "usage: run_responsiveness END_TEXT [TIMEOUT_MS [INTERVAL_MS]]\n");
    return 2;
  }
  const std::wstring endText = argv[1];
  const double timeoutMs = argc > 2 ? _wtof(argv[2]) : 600000;
  // Every sample costs the watched program three sent messages: a longer pause lets a run go nearly unwatched.
  const DWORD intervalMs = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 5;

  Controls c;
  const double start = NowMs();
  while (!(c.main = FindWindowW(nullptr, L"Lumora V2.0")) && NowMs() - start < 20000) Sleep(50);
  if (!c.main) {
    std::printf("{\"error\":\"no window\"}\n");
    return 1;
  }
  EnumChildWindows(c.main, FindControl, reinterpret_cast<LPARAM>(&c));

  std::vector<double> latencies;
  double firstRow = 0, end = 0, worstAt = 0;
  int rows = 0;
  bool cleared = false;
  while (NowMs() - start < timeoutMs) {
    const double before = NowMs();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(c.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
    const double latency = NowMs() - before;
    if (latencies.empty() || latency > *std::max_element(latencies.begin(), latencies.end())) worstAt = before;
    latencies.push_back(latency);
    // The status first: rows read after the end text are all the run's rows.
    const bool ended = c.status && StatusText(c.status) == endText;
    const double endSeen = NowMs();
    DWORD_PTR count = 0;
    if (c.list) SendMessageTimeoutW(c.list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 10000, &count);
    rows = static_cast<int>(count);
    // Enter clears the list first: the first row is the first one after the list was seen empty.
    if (rows == 0) cleared = true;
    if (cleared && rows > 0 && firstRow == 0) firstRow = NowMs();
    if (ended) {
      end = endSeen;
      break;
    }
    Sleep(intervalMs);
  }
  std::vector<double> sorted = latencies;
  std::sort(sorted.begin(), sorted.end());
  auto percentile = [&](double p) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
  };
  const long over100 = std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 100; });
  std::printf(
      "{\"samples\":%zu,\"p50_ms\":%.2f,\"p99_ms\":%.2f,\"max_ms\":%.2f,\"max_at\":%.1f,\"over_100ms\":%ld,"
      "\"first_row\":%.1f,\"end\":%.1f,\"rows\":%d,\"list_found\":%d,\"status_found\":%d}\n",
      sorted.size(), percentile(0.5), percentile(0.99), sorted.empty() ? 0.0 : sorted.back(), worstAt, over100,
      firstRow, end, rows, c.list != nullptr, c.status != nullptr);
  LocalFree(argv);
  return end > 0 ? 0 : 1;
}
