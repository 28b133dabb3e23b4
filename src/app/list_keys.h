#pragma once
// The keys ResultList answers besides the list view's own: Ctrl+C copies the selected row's link, Delete
// removes the selected row, Ctrl+A then Ctrl+C copies every link. The list allows one selected row only, so
// Ctrl+A marks "all rows" for the next Ctrl+C instead of selecting them.
#include <windows.h>

enum class ListKeyAction { kNone, kCopyLink, kCopyAll, kRemove };

class ListKeys {
 public:
  // A key pressed in ResultList (`control`: whether Ctrl is down); modifier keys alone change nothing.
  ListKeyAction OnKeyDown(WPARAM key, bool control);
  // A click in the list ends an "all rows" mark.
  void OnClick() { allMarked_ = false; }

 private:
  bool allMarked_ = false;
};
