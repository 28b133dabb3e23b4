#pragma once
// OptionsMenu's "监视剪贴板": while on, an address of a known kind copied in any program is handed to the
// window, which starts its run as Enter would. The window's own copies and a repeat of the last address are
// not handed on.
#include <windows.h>

#include <string>

class ClipboardWatch {
 public:
  // Starts or stops listening for clipboard changes on `window` (the main window, which receives
  // WM_CLIPBOARDUPDATE).
  void SetOn(HWND window, bool on);
  bool IsOn() const { return listening_ != nullptr; }

  // The window has put `text` on the clipboard itself: that copy is not a new address.
  void NoteOwnCopy(const std::string& text);
  // On WM_CLIPBOARDUPDATE with the clipboard's text: the address to start, or empty for text of no known kind,
  // the window's own copy or the address just handed on.
  std::string TakeAddress(const std::string& clipboardText);

 private:
  HWND listening_ = nullptr;
  std::string lastText_;  // the last text seen, trimmed
};

// The text without the white space around it (spaces, tabs, line ends).
std::string TrimmedClipboardText(const std::string& text);
