/*
 * Turns key presses into list actions, with one flag carrying Ctrl+A over to a later Ctrl+C.
 */
#include "app/list_keys.h"

ListKeyAction ListKeys::OnKeyDown(WPARAM key, bool control) {
  // Ctrl pressed again before C arrives here too and would otherwise clear the mark.
  if (key == VK_CONTROL || key == VK_SHIFT || key == VK_MENU || key == VK_LCONTROL || key == VK_RCONTROL) {
    return ListKeyAction::kNone;
  }
  const bool allMarked = allMarked_;
  // The mark holds for further copies, as a selection would.
  allMarked_ = control && (key == 'A' || (key == 'C' && allMarked));
  if (control && key == 'C') return allMarked ? ListKeyAction::kCopyAll : ListKeyAction::kCopyLink;
  if (!control && key == VK_DELETE) return ListKeyAction::kRemove;
  return ListKeyAction::kNone;
}
