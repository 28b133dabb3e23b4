#pragma once
// Clipboard text in the program's text. Written as both CF_UNICODETEXT (every character) and CF_TEXT (code page
// 936 bytes, the best fit for characters GBK lacks), so programs of any system code page read it right; read as
// CF_UNICODETEXT first.
#include <windows.h>

#include <string>

// Another program may hold the clipboard open for a moment (clipboard managers, remote desktops): opening is
// tried a few times, kClipboardOpenTries x kClipboardRetryMs at most, before giving up.
constexpr int kClipboardOpenTries = 10;
constexpr DWORD kClipboardRetryMs = 20;

// Empty when the clipboard holds no text or cannot be opened.
std::string ReadClipboardText(HWND owner);
// Replaces the clipboard's content, with `owner` (the program's main window) as the clipboard's owner, which
// EmptyClipboard needs for SetClipboardData to succeed; false when any step fails.
bool WriteClipboardText(HWND owner, const std::string& text);
