/*
 * Checks the harness's list-view readers against the sample window. The tests cover column titles,
 * every cell, texts too long for a small first buffer and rows or columns outside the table. They
 * also cover selection and check states set directly through list-view messages. Each fixture
 * builds its own sample window, so no test sees another's changes.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/sample_list_window.h"

namespace orvicel::test::gui {
namespace {

class ListViewReadBack : public ::testing::Test {
 protected:
  SampleListWindow sample_ = createSampleListWindow();
};

TEST_F(ListViewReadBack, ColumnTitles) {
  EXPECT_EQ(listViewColumnTitles(sample_.listView), kSampleColumnTitles);
}

TEST_F(ListViewReadBack, EveryCellOfEveryRow) {
  ASSERT_EQ(listViewRowCount(sample_.listView), static_cast<int>(kSampleRows.size()));
  for (int row = 0; row < static_cast<int>(kSampleRows.size()); ++row) {
    EXPECT_EQ(listViewRowTexts(sample_.listView, row), kSampleRows[static_cast<std::size_t>(row)]) << "row " << row;
  }
}

TEST_F(ListViewReadBack, TextsLongerThanAFirstGuessBuffer) {
  // A thousand copies of one non-ASCII letter, far longer than a fixed first buffer, so a reader
  // that reads only once returns a cut text.
  std::wstring longText(1000, L'ř');
  // The item text at row 2, column 1 and the title of column 2 both get the long text, covering
  // the cell reader and the column reader.
  ListView_SetItemText(sample_.listView, 2, 1, longText.data());
  LVCOLUMNW title{};
  title.mask = LVCF_TEXT;
  title.pszText = longText.data();
  ListView_SetColumn(sample_.listView, 2, &title);

  EXPECT_EQ(listViewCellText(sample_.listView, 2, 1), longText);
  EXPECT_EQ(listViewColumnTitles(sample_.listView).at(2), longText);
}

TEST_F(ListViewReadBack, CellsOutsideTheTableAreErrors) {
  const int rows = static_cast<int>(kSampleRows.size());
  const int columns = static_cast<int>(kSampleColumnTitles.size());
  // Each pair lies one step outside the table on one side: row -1, row equal to the row count,
  // column -1, column equal to the column count.
  for (const auto& [row, column] : {std::pair{-1, 0}, std::pair{rows, 0}, std::pair{0, -1}, std::pair{0, columns}}) {
    EXPECT_THROW(listViewCellText(sample_.listView, row, column), std::out_of_range) << row << "," << column;
  }
  EXPECT_THROW(listViewRowSelected(sample_.listView, rows), std::out_of_range);
  EXPECT_THROW(listViewRowChecked(sample_.listView, -1), std::out_of_range);
}

struct RowStates {
  const char* name;
  std::vector<int> selected;
  std::vector<int> checked;
};

class ListViewRowStates : public ::testing::TestWithParam<RowStates> {
 protected:
  // Only the bits in mask are changed, so setting selection leaves the check state as it is and
  // the other way round.
  void setState(int row, UINT state, UINT mask) {
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    SendMessageW(sample_.listView, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }

  SampleListWindow sample_ = createSampleListWindow();
};

TEST_P(ListViewRowStates, ReadBackAsSet) {
  const RowStates& states = GetParam();
  for (const int row : states.selected) {
    setState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  for (const int row : states.checked) {
    // With LVS_EX_CHECKBOXES, state image 2 is the ticked box and 1 the empty one.
    setState(row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  }

  // The result is compared with the vector as listed, so each case lists its selected rows in
  // ascending order.
  EXPECT_EQ(listViewSelectedRows(sample_.listView), states.selected);
  for (int row = 0; row < listViewRowCount(sample_.listView); ++row) {
    // count == 1 turns membership into a bool; no case lists a row twice.
    EXPECT_EQ(listViewRowSelected(sample_.listView, row), std::ranges::count(states.selected, row) == 1)
        << "row " << row;
    EXPECT_EQ(listViewRowChecked(sample_.listView, row), std::ranges::count(states.checked, row) == 1)
        << "row " << row;
  }
}

// Selection and check boxes are separate state bits: cases where they differ
// catch a reader that mixes them up.
INSTANTIATE_TEST_SUITE_P(Cases, ListViewRowStates,
                         ::testing::Values(RowStates{"Untouched", {}, {}}, RowStates{"OneSelected", {1}, {}},
                                           RowStates{"OneChecked", {}, {2}},
                                           RowStates{"SelectionAndChecksDiffer", {0, 3}, {1, 2}},
                                           RowStates{"SameRowBoth", {2}, {2}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace orvicel::test::gui
