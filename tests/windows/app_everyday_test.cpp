// What the clipboard watch hands on and what ResultList's keys do, as tables of steps.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/clipboard_watch.h"
#include "app/list_keys.h"

namespace {

// Plays clipboard texts and key presses into the objects that judge them and compares each answer.
// Both keep state between calls: the watch remembers the last address, the key handler whether all
// rows are marked. The order of the steps is therefore part of each test.
TEST(AppClipboardWatch, HandsOnEachNewAddressOfAKnownKindOnce) {
  struct Step {
    const char* copied;
    const char* handedOn;
  };
  const Step steps[] = {
      {"http://h/video/1", "http://h/video/1"},
      {"http://h/video/1", ""},        // the same address again
      {"  http://h/video/1\r\n", ""},  // the same, with white space around
      {"some words", ""},              // no known kind
      {"", ""},
      {"http://h/playlist/2\r\n", "http://h/playlist/2"},
      {"http://h/video/3\r\nhttp://h/video/4", ""},  // several lines: a batch, not an address
      {"http://h/video/1", "http://h/video/1"},      // no longer the last one
      {"http://h/fanclub/mv-all/5/", "http://h/fanclub/mv-all/5/"},
  };
  // One watch serves all steps: video/1 is suppressed while it is the last address, and handed on
  // again once playlist/2 has taken that place.
  ClipboardWatch watch;
  for (const Step& step : steps) EXPECT_EQ(watch.TakeAddress(step.copied), step.handedOn) << step.copied;
}

TEST(AppClipboardWatch, TheWindowsOwnCopyIsNotHandedOn) {
  ClipboardWatch watch;
  watch.NoteOwnCopy("http://h/video/7");
  EXPECT_EQ(watch.TakeAddress("http://h/video/7"), "");
  EXPECT_EQ(watch.TakeAddress("http://h/video/8"), "http://h/video/8");
}

TEST(AppListKeys, CopyRemoveAndTheAllRowsMark) {
  struct Step {
    WPARAM key;
    bool control;
    ListKeyAction action;
  };
  // Ctrl+A sets the mark, which outlasts the Control key itself and repeated Ctrl+C. Down and
  // Delete each clear it, so the next Ctrl+C copies one link again.
  const Step steps[] = {
      {'C', true, ListKeyAction::kCopyLink},      {VK_DELETE, false, ListKeyAction::kRemove},
      {'C', false, ListKeyAction::kNone},         {'A', true, ListKeyAction::kNone},
      {VK_CONTROL, true, ListKeyAction::kNone},   {'C', true, ListKeyAction::kCopyAll},
      {'C', true, ListKeyAction::kCopyAll},       {VK_DOWN, false, ListKeyAction::kNone},
      {'C', true, ListKeyAction::kCopyLink},      {'A', true, ListKeyAction::kNone},
      {VK_DELETE, false, ListKeyAction::kRemove}, {'C', true, ListKeyAction::kCopyLink},
  };
  ListKeys keys;
  int number = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(keys.OnKeyDown(step.key, step.control), step.action) << "step " << number;
    ++number;
  }
  keys.OnKeyDown('A', true);
  // A click clears the mark just as a key does.
  keys.OnClick();
  EXPECT_EQ(keys.OnKeyDown('C', true), ListKeyAction::kCopyLink);
}

}  // namespace
