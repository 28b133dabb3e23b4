// Copy and remove actions of the list menu.
#include <gtest/gtest.h>

#include "output/list_actions.h"
#include "resolve_fakes.h"

namespace {

struct ListActionsTest : ::testing::Test {
  FakeResultWindow window;
  void Rows(int count) {
    for (int i = 1; i <= count; ++i)
      window.rows.push_back({"T" + std::to_string(i), "Q", "1MB", "u" + std::to_string(i)});
  }
};

TEST_F(ListActionsTest, CopyAllNeedsTwoRows) {
  const struct {
    int rows;
    std::string clipboard;
  } cases[] = {
      {0, "before"},
      {1, "before"},  // a single row is left to CopyLink
      {2, "u1\r\nu2\r\n"},
      {3, "u1\r\nu2\r\nu3\r\n"},
  };
  for (const auto& c : cases) {
    FakeResultWindow w;
    w.clipboard = "before";
    for (int i = 1; i <= c.rows; ++i) w.rows.push_back({"T", "Q", "1MB", "u" + std::to_string(i)});
    CopyAllLinks(w);
    EXPECT_EQ(w.clipboard, c.clipboard) << c.rows << " rows";
  }
}

TEST_F(ListActionsTest, CopyAllKeepsEmptyUrlsAsEmptyLines) {
  window.rows = {{"T", "Q", "", ""}, {"T", "Q", "", "u2"}};
  CopyAllLinks(window);
  EXPECT_EQ(window.clipboard, "\r\nu2\r\n");
}

TEST_F(ListActionsTest, CopyLinkTakesTheSelectedRowOnly) {
  Rows(3);
  window.clipboard = "before";
  CopyLink(window);
  EXPECT_EQ(window.clipboard, "before") << "no selection, no change";
  window.selected = 1;
  CopyLink(window);
  EXPECT_EQ(window.clipboard, "u2") << "no line break after a single link";
}

// Both actions try to copy what they should; the refusal leaves the clipboard, the rows and the status line as
// they were, and nothing is tried a second time.
TEST_F(ListActionsTest, CopyWhenClipboardCannotOpenChangesNothing) {
  Rows(2);
  const auto rows = window.rows;
  window.clipboard = "before";
  window.clipboardOpens = false;
  window.selected = 0;
  CopyLink(window);
  CopyAllLinks(window);
  EXPECT_EQ(window.Events(), (std::vector<std::string>{"clipboard-refused:u1", "clipboard-refused:u1\r\nu2\r\n"}));
  EXPECT_EQ(window.clipboard, "before");
  EXPECT_EQ(window.rows, rows);
  EXPECT_EQ(window.selected, 0);
}

TEST_F(ListActionsTest, RemoveRowAndRemoveAll) {
  Rows(3);
  RemoveRow(window);
  EXPECT_EQ(window.rows.size(), 3u) << "no selection, no change";
  window.selected = 1;
  RemoveRow(window);
  ASSERT_EQ(window.rows.size(), 2u);
  EXPECT_EQ(window.rows[0][kUrlColumn], "u1");
  EXPECT_EQ(window.rows[1][kUrlColumn], "u3");
  RemoveAllRows(window);
  EXPECT_TRUE(window.rows.empty());
  EXPECT_TRUE(window.StatusHistory().empty()) << "the actions report nothing";
}

}  // namespace
