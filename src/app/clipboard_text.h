#pragma once
// Clipboard text in the program's GBK. Written as both CF_UNICODETEXT and CF_TEXT (code page 936 bytes), so
// programs of any system code page read it right; read as CF_UNICODETEXT first.
#include <string>

// Empty when the clipboard holds no text or cannot be opened.
std::string ReadClipboardText();
// Replaces the clipboard's content; false when the clipboard cannot be opened or takes no data.
bool WriteClipboardText(const std::string& gbk);
