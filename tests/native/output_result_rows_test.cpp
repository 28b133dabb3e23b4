// The program's own rows behind the result list: appended, taken out with the selection kept on the same row,
// cleared, and copied whole for a writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/result_rows.h"

namespace {

VideoRow Video(const std::string& name) { return {name, "HD", "1MB", "http://v/" + name, "id-" + name, 1048576}; }

// The rows' titles, in list order.
std::string Titles(const ResultRows& rows) {
  std::string titles;
  for (size_t i = 0; i < rows.Count(); ++i) titles += rows.Row(i).title;
  return titles;
}

ResultRows FiveRows() {
  ResultRows rows;
  rows.Append({Video("a"), Video("b")});
  rows.Append({Video("c"), Video("d"), Video("e")});
  return rows;
}

TEST(ResultRows, AppendedInOrderAndReadByColumn) {
  ResultRows rows = FiveRows();
  EXPECT_EQ(Titles(rows), "abcde");
  EXPECT_EQ(rows.Cell(2, kTitleColumn), "c");
  EXPECT_EQ(rows.Cell(2, kQualityColumn), "HD");
  EXPECT_EQ(rows.Cell(2, kSizeColumn), "1MB");
  EXPECT_EQ(rows.Cell(2, kUrlColumn), "http://v/c");
  for (const auto& outside : {std::pair<int, int>{-1, 0}, {5, 0}, {0, -1}, {0, kVideoColumnCount}}) {
    EXPECT_EQ(rows.Cell(outside.first, outside.second), "") << outside.first << "," << outside.second;
  }
  rows.Append({});
  EXPECT_EQ(rows.Count(), 5u);
}

TEST(ResultRows, RemovingARowKeepsTheSelectionOnTheSameRow) {
  const struct {
    int removed, selectedBefore;
    const char* left;
    int selectedAfter;
  } cases[] = {
      {2, 2, "abde", -1},   // the selected row itself: nothing is selected
      {0, 3, "bcde", 2},    // a row above: the selected row moves up with the rest
      {4, 1, "abcd", 1},    // a row below: nothing moves
      {3, -1, "abce", -1},  // no selection
      {5, 2, "abcde", 2},   // no such row: nothing changes
      {-1, 2, "abcde", 2},
  };
  for (const auto& c : cases) {
    ResultRows rows = FiveRows();
    EXPECT_EQ(rows.Remove(c.removed, c.selectedBefore), c.selectedAfter) << "removed " << c.removed;
    EXPECT_EQ(Titles(rows), c.left) << "removed " << c.removed;
  }
}

TEST(ResultRows, ClearedAndFilledAgain) {
  ResultRows rows = FiveRows();
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_EQ(rows.Remove(0, -1), -1);
  rows.Append({Video("x")});
  EXPECT_EQ(Titles(rows), "x");
}

TEST(ResultRows, ASnapshotIsWholeRowsAndStaysAsTaken) {
  ResultRows rows = FiveRows();
  const std::vector<VideoRow> snapshot = rows.Snapshot();
  rows.Remove(0, -1);
  rows.Append({Video("f")});
  rows.Clear();
  ASSERT_EQ(snapshot.size(), 5u);
  // Every field of a row travels together: a title is never paired with another row's URL.
  for (size_t i = 0; i < snapshot.size(); ++i) {
    const std::string name(1, static_cast<char>('a' + i));
    EXPECT_EQ(snapshot[i].title, name);
    EXPECT_EQ(snapshot[i].url, "http://v/" + name);
    EXPECT_EQ(snapshot[i].videoId, "id-" + name);
    EXPECT_EQ(snapshot[i].bytes, 1048576);
  }
}

}  // namespace
