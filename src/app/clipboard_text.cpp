#include "app/clipboard_text.h"

#include <windows.h>

#include <cstring>

#include "web/wide_text_win.h"

namespace {

// Hands a movable global block holding `bytes` to the clipboard; the clipboard owns it on success.
bool PutOnClipboard(UINT format, const void* bytes, size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return false;
  void* target = GlobalLock(block);
  if (!target) {
    GlobalFree(block);
    return false;
  }
  memcpy(target, bytes, size);
  GlobalUnlock(block);
  if (!SetClipboardData(format, block)) {
    GlobalFree(block);
    return false;
  }
  return true;
}

std::string ClipboardFormatText(UINT format) {
  HANDLE block = GetClipboardData(format);
  if (!block) return {};
  const void* data = GlobalLock(block);
  if (!data) return {};
  const size_t size = GlobalSize(block);
  std::string text;
  if (format == CF_UNICODETEXT) {
    const wchar_t* wide = static_cast<const wchar_t*>(data);
    text = TextFromWide(wide, wcsnlen(wide, size / sizeof(wchar_t)));
  } else {
    const char* bytes = static_cast<const char*>(data);
    text.assign(bytes, strnlen(bytes, size));
  }
  GlobalUnlock(block);
  return text;
}

bool OpenClipboardFor(HWND owner) {
  for (int attempt = 1;; ++attempt) {
    if (OpenClipboard(owner)) return true;
    if (attempt == kClipboardOpenTries) return false;
    Sleep(kClipboardRetryMs);
  }
}

}  // namespace

std::string ReadClipboardText(HWND owner) {
  if (!OpenClipboardFor(owner)) return {};
  std::string text;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    text = ClipboardFormatText(CF_UNICODETEXT);
  } else if (IsClipboardFormatAvailable(CF_TEXT)) {
    text = ClipboardFormatText(CF_TEXT);
  }
  CloseClipboard();
  return text;
}

bool WriteClipboardText(HWND owner, const std::string& text) {
  if (!OpenClipboardFor(owner)) return false;
  const std::wstring wide = WideFromText(text);
  // CF_TEXT readers take GBK only: the four-byte characters get the system's best fit there.
  const std::string gbk = GbkBestFitFromWide(wide);
  // Each step only when the one before succeeded; the clipboard is closed on every path.
  const bool written = EmptyClipboard() &&
                       PutOnClipboard(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)) &&
                       PutOnClipboard(CF_TEXT, gbk.c_str(), gbk.size() + 1);
  const bool closed = CloseClipboard() != FALSE;
  return written && closed;
}
