// The rows a recovery command takes: the checked rows, else the focused
// row checked on the user's behalf and unchecked when nothing happens; and
// the join file's name.
#include <gtest/gtest.h>

#include <vector>

#include "app/recovery_windows/recovery_selection.h"

namespace orvicel {
namespace {

std::vector<RecoveryItem> rows(std::initializer_list<bool> checked) {
  std::vector<RecoveryItem> items;
  char16_t letter = u'a';
  for (const bool c : checked) items.push_back({ScanEntry{}, std::u16string(1, letter++) + u".txt", false, c});
  return items;
}

std::vector<bool> checkedFlags(const std::vector<RecoveryItem>& items) {
  std::vector<bool> flags;
  for (const RecoveryItem& item : items) flags.push_back(item.checked);
  return flags;
}

TEST(SelectRowsToRecover, TakesTheCheckedRowsAndNamesTheFocusedOne) {
  auto items = rows({false, true, true, false});
  const auto selection = selectRowsToRecover(items, 3);
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->checkedRows, 2u);
  EXPECT_FALSE(selection->checkedOnUsersBehalf.has_value());
  EXPECT_EQ(selection->namedRow, 3u);
  undoSelection(items, *selection);
  EXPECT_EQ(checkedFlags(items), (std::vector<bool>{false, true, true, false}));
}

TEST(SelectRowsToRecover, WithoutAFocusedRowNamesTheFirstChecked) {
  auto items = rows({false, false, true});
  const auto selection = selectRowsToRecover(items, std::nullopt);
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->namedRow, 2u);
}

TEST(SelectRowsToRecover, ChecksTheFocusedRowWhenNoneIsCheckedAndUndoesIt) {
  auto items = rows({false, false, false});
  const auto selection = selectRowsToRecover(items, 1);
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->checkedRows, 1u);
  EXPECT_EQ(selection->checkedOnUsersBehalf, 1u);
  EXPECT_EQ(checkedFlags(items), (std::vector<bool>{false, true, false}));
  undoSelection(items, *selection);
  EXPECT_EQ(checkedFlags(items), (std::vector<bool>{false, false, false}));
}

TEST(SelectRowsToRecover, NothingWithoutACheckedOrAValidFocusedRow) {
  auto items = rows({false, false});
  EXPECT_FALSE(selectRowsToRecover(items, std::nullopt).has_value());
  EXPECT_FALSE(selectRowsToRecover(items, 2).has_value());
  std::vector<RecoveryItem> none;
  EXPECT_FALSE(selectRowsToRecover(none, 0).has_value());
  EXPECT_EQ(checkedFlags(items), (std::vector<bool>{false, false}));
}

TEST(SelectRowsToRecover, NeverChecksARowThatStandsForAFolderItself) {
  // Kinds 6 and up: the folder's own ".." row, a virtual folder, a link to one.
  for (const std::uint8_t kind : {std::uint8_t{6}, std::uint8_t{7}, std::uint8_t{8}}) {
    auto items = rows({false, false});
    items[0].record.kind = kind;
    items[0].folder = true;
    EXPECT_FALSE(selectRowsToRecover(items, 0).has_value()) << "kind " << int{kind};
    EXPECT_EQ(checkedFlags(items), (std::vector<bool>{false, false})) << "kind " << int{kind};
  }
  // Checked by the user, such a row is taken like any other.
  auto items = rows({true, false});
  items[0].record.kind = 7;
  EXPECT_TRUE(selectRowsToRecover(items, 0).has_value());
}

TEST(JoinNameOf, NamesTheFirstAndTheLastCheckedRow) {
  EXPECT_EQ(joinNameOf(rows({false, true, false, true, true, false})), u"b.txt - e.txt");
  EXPECT_EQ(joinNameOf(rows({true})), u"a.txt - a.txt");
  EXPECT_EQ(joinNameOf(rows({false})), u"");
}

TEST(JoinNameOf, StopsAtTheFirstCheckedFolder) {
  struct Case {
    std::initializer_list<bool> checked;
    std::size_t folderRow;
    std::u16string expected;
  };
  const Case cases[] = {
      {{true, true, true, true}, 2, u"a.txt - b.txt"},   // a file after the folder names nothing
      {{true, false, true, true}, 3, u"a.txt - c.txt"},  // the folder is the last checked row
      {{true, true, true}, 0, u""},                      // a folder before any file
      {{true, true, false}, 2, u"a.txt - b.txt"},        // an unchecked folder does not stop the count
  };
  for (const Case& c : cases) {
    auto items = rows(c.checked);
    items[c.folderRow].folder = true;
    EXPECT_EQ(joinNameOf(items), c.expected) << "folder at row " << c.folderRow;
  }
}

}  // namespace
}  // namespace orvicel
