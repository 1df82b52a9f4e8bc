/*
 * Exercises the selection helpers of the explorer list on listings built by makeListing. TypeAhead
 * keeps a run of typed characters and, for each character, returns the next row whose name starts
 * with the run, ignoring case, searching after the focused row and wrapping. The check-mark
 * helpers leave the fixed leading rows unmarked. planRecovery turns the marks and the focus into a
 * RecoverDecision, and joinRange derives the span of checked files that a join would cover.
 */
#include <gtest/gtest.h>

#include "app/explorer/check_marks.h"
#include "app/explorer/type_ahead.h"
#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

// The second argument, 3, makes the three virtual rows the listing's fixed rows. Two of the
// remaining names start with "a" in different case, to test case folding.
std::shared_ptr<const Listing> rootListing() {
  return makeListing({{u"Lost files", 0, entryKindVirtualRow, true},
                      {u"Rebuild", 0, entryKindVirtualRow, true},
                      {u"RAW files", 0, entryKindVirtualRow, true},
                      {u"Abc.txt"},
                      {u"folder", 0, 0, true},
                      {u"abd.txt"},
                      {u"zeta.bin"}},
                     3);
}

// Gathers every row's check mark in row order, so the marks of a whole listing compare as one
// vector.
std::vector<bool> marks(const Listing& listing) {
  std::vector<bool> result;
  for (std::size_t row = 0; row < listing.size(); ++row) result.push_back(listing.checked(row));
  return result;
}

TEST(TypeAhead, MatchesLeadingCharactersIgnoringCaseFromAfterTheFocusedRow) {
  const auto listing = rootListing();
  struct Case {
    std::int64_t focused;
    std::u16string typed;
    std::optional<std::size_t> focus;  // after the last character
  };
  const Case cases[] = {
      {-1, u"ab", 5},   // "a" finds Abc, "ab" searches on after it: abd
      {3, u"a", 5},     // after Abc comes abd
      {5, u"a", 3},     // and after abd it wraps to Abc
      {5, u"ABD", 5},   // the focused row itself matches last
      {0, u"Z", 6},
      {0, u"zz", std::nullopt},
      {0, u"raw", 2},   // the virtual rows are rows like any other
  };
  // Each character is given the focus that the previous character produced, as the list moves its
  // focus while the user types. A miss leaves the focus where it was.
  for (const Case& c : cases) {
    TypeAhead typeAhead;
    std::int64_t focused = c.focused;
    std::optional<std::size_t> found;
    for (const char16_t character : c.typed) {
      found = typeAhead.type(character, *listing, focused);
      if (found) focused = static_cast<std::int64_t>(*found);
    }
    EXPECT_EQ(found, c.focus) << std::string(c.typed.begin(), c.typed.end()) << " from " << c.focused;
  }
}

TEST(TypeAhead, TheNextCharacterSearchesOnFromTheRowTheLastOneFocused) {
  // The focus starts on the first row: "a" moves to abd, "ab" wraps to Abc.
  const auto listing = makeListing({{u"Abc"}, {u"abd"}});
  TypeAhead typeAhead;
  EXPECT_EQ(typeAhead.type(u'a', *listing, 0), 1u);
  EXPECT_EQ(typeAhead.type(u'b', *listing, 1), 0u);
}

TEST(TypeAhead, ANameShorterThanTheTypedTextDoesNotMatch) {
  const auto listing = makeListing({{u"ab"}, {u"abc"}});
  TypeAhead typeAhead;
  typeAhead.type(u'a', *listing, -1);
  typeAhead.type(u'b', *listing, 0);
  // The run is now "abc". Row 0, "ab", is shorter than the run and cannot match, while row 1,
  // "abc", does.
  EXPECT_EQ(typeAhead.type(u'c', *listing, 0), 1u);
}

// A miss on 'q' returns nullopt and ends the run. end() empties the typed run, which is the other
// way a run stops.
TEST(TypeAhead, NoMatchEndsTheRunAndTheTimerEndsItToo) {
  const auto listing = rootListing();
  TypeAhead typeAhead;
  typeAhead.type(u'a', *listing, -1);
  EXPECT_TRUE(typeAhead.running());
  EXPECT_EQ(typeAhead.type(u'q', *listing, 3), std::nullopt);
  EXPECT_FALSE(typeAhead.running());
  typeAhead.type(u'a', *listing, -1);
  typeAhead.end();
  EXPECT_EQ(typeAhead.typed(), u"");
}

// takes(character, hasListing) refuses a space while no run is under way, and refuses any
// character when there is no listing. Once a run has started, a space joins it and matches the
// name "a b".
TEST(TypeAhead, SpaceIsTakenOnlyInsideARunAndNothingWithoutAListing) {
  TypeAhead typeAhead;
  EXPECT_FALSE(typeAhead.takes(u' ', true));
  EXPECT_TRUE(typeAhead.takes(u'a', true));
  EXPECT_FALSE(typeAhead.takes(u'a', false));
  const auto listing = makeListing({{u"a b"}});
  typeAhead.type(u'a', *listing, -1);
  EXPECT_TRUE(typeAhead.takes(u' ', true));
  EXPECT_EQ(typeAhead.type(u' ', *listing, 0), 0u);
}

// Feeding 600 characters leaves the run at typeAheadCapacity and still running. Characters past
// the capacity are not kept, yet they do not end the run.
TEST(TypeAhead, TheRunHoldsAtMost511Characters) {
  const auto listing = makeListing({{std::u16string(600, u'a')}});
  TypeAhead typeAhead;
  for (int i = 0; i < 600; ++i) typeAhead.type(u'a', *listing, 0);
  EXPECT_EQ(typeAhead.typed().size(), typeAheadCapacity);
  EXPECT_TRUE(typeAhead.running());
}

// typeFromTop ignores focus and returns the first match counted from row 0. Here that is Abc at 3,
// because none of the virtual rows starts with "a".
TEST(TypeAhead, TheThumbnailViewSearchesFromTheTopAndAnEmptyListingFindsNothing) {
  const auto listing = rootListing();
  TypeAhead typeAhead;
  EXPECT_EQ(typeAhead.typeFromTop(u'a', *listing), 3u);
  TypeAhead other;
  EXPECT_EQ(other.type(u'a', *makeListing({}), -1), std::nullopt);
}

// Row 5 starts checked. Inverting marks rows 3, 4 and 6 and clears 5, and selectAll then marks
// every row from 3 on. The three fixed rows stay unmarked throughout.
TEST(Selection, CommandsLeaveTheRowsThatStandForFoldersAlone) {
  const auto listing = rootListing();
  listing->setChecked(5, true);
  invertSelection(*listing);
  EXPECT_EQ(marks(*listing), (std::vector<bool>{false, false, false, true, true, false, true}));
  selectAll(*listing);
  EXPECT_EQ(marks(*listing), (std::vector<bool>{false, false, false, true, true, true, true}));
  unselectAll(*listing);
  EXPECT_EQ(marks(*listing), std::vector<bool>(7, false));
}

// toggleCheck returns whether it flipped a mark. It refuses fixed rows 0 and 2, the row -1 and row
// 7, which is one past the end. The last call shows that a second toggle clears row 3 again.
TEST(Selection, SpaceFlipsTheMarkOfRowsThatTakeOne) {
  const auto listing = rootListing();
  struct Case {
    std::int64_t row;
    bool toggled;
  };
  const Case cases[] = {{3, true}, {4, true}, {0, false}, {2, false}, {-1, false}, {7, false}};
  for (const Case& c : cases) EXPECT_EQ(toggleCheck(*listing, c.row), c.toggled) << c.row;
  EXPECT_EQ(marks(*listing), (std::vector<bool>{false, false, false, true, true, false, false}));
  EXPECT_TRUE(toggleCheck(*listing, 3));
  EXPECT_FALSE(listing->checked(3));
}

// rowIsFile is false for the three virtual rows and for the folder at 4. It is true only for the
// three file rows.
TEST(Selection, FileCommandsAreOfferedOnFileRowsAlone) {
  const auto listing = rootListing();
  std::vector<bool> offered;
  for (std::size_t row = 0; row < listing->size(); ++row) offered.push_back(rowIsFile(listing->record(row)));
  EXPECT_EQ(offered, (std::vector<bool>{false, false, false, true, false, true, true}));
}

// Each case fills a fresh listing with one fixed row, checks the given rows and plans from the
// focus. namedRow is compared only when checkedRows is nonzero.
TEST(RecoverPlan, DecidesFromTheChecksAndTheFocusedRow) {
  struct Case {
    const char* title;
    std::vector<RowSpec> rows;
    std::vector<std::size_t> checked;
    std::int64_t focused;
    RecoverDecision decision;
    std::size_t rowsToRecover;
    std::size_t folders;
    std::size_t namedRow;
  };
  // In folderRows the dot record is the fixed row, with a file at 1 and a folder at 2. In
  // virtualRows a virtual folder sits in the fixed slot at 0.
  const std::vector<RowSpec> folderRows{{u"..", 0, entryKindDotRecord, true}, {u"a.txt"}, {u"sub", 0, 0, true}};
  const std::vector<RowSpec> virtualRows{{u"Lost files", 0, entryKindVirtualRow, true}, {u"a.txt"}};
  // Example: with rows 1 and 2 checked and focus on 2, the plan recovers two rows, one of them a
  // folder, and names row 2. With nothing checked, only the focused file or folder is taken. A
  // focused dot or virtual row, no focus, or a focus past the end gives pleaseSelectFiles, and a
  // listing that holds only its fixed row gives nothingToRecover.
  const Case cases[] = {
      {"checked_rows", folderRows, {1, 2}, 1, RecoverDecision::recover, 2, 1, 1},
      {"checked_rows_name_the_focused_one", folderRows, {1, 2}, 2, RecoverDecision::recover, 2, 1, 2},
      {"a_focused_row_left_unchecked_is_not_named", folderRows, {1}, 2, RecoverDecision::recover, 1, 0, 1},
      {"the_focused_virtual_folder_is_not_named", virtualRows, {1}, 0, RecoverDecision::recover, 1, 0, 1},
      {"without_focus_the_first_checked_is_named", folderRows, {2}, -1, RecoverDecision::recover, 1, 1, 2},
      {"nothing_checked_takes_the_focused_file", folderRows, {}, 1, RecoverDecision::recoverFocused, 1, 0, 1},
      {"nothing_checked_takes_the_focused_folder", folderRows, {}, 2, RecoverDecision::recoverFocused, 1, 1, 2},
      {"the_parent_row_is_not_taken", folderRows, {}, 0, RecoverDecision::pleaseSelectFiles, 0, 0, 0},
      {"a_virtual_folder_is_not_taken", virtualRows, {}, 0, RecoverDecision::pleaseSelectFiles, 0, 0, 0},
      {"no_focus", folderRows, {}, -1, RecoverDecision::pleaseSelectFiles, 0, 0, 0},
      {"focus_past_the_rows", folderRows, {}, 3, RecoverDecision::pleaseSelectFiles, 0, 0, 0},
      {"a_listing_of_one_row", {{u"..", 0, entryKindDotRecord, true}}, {}, 0, RecoverDecision::nothingToRecover, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto listing = makeListing(c.rows, 1);
    for (const std::size_t row : c.checked) listing->setChecked(row, true);
    const RecoverPlan plan = planRecovery(*listing, c.focused);
    EXPECT_EQ(plan.decision, c.decision) << c.title;
    EXPECT_EQ(plan.checkedRows, c.rowsToRecover) << c.title;
    EXPECT_EQ(plan.checkedFolders, c.folders) << c.title;
    if (plan.checkedRows > 0) {
      EXPECT_EQ(plan.namedRow, c.namedRow) << c.title;
    }
  }
}

// Checked files are counted in row order, stopping at the first checked folder. With rows 1, 4 and
// 5 checked, only part1 counts, so the join is neither offered nor possible. With rows 1, 3, 4 and
// 5, two files count, so possible() holds while offered() does not. The name joins the first and
// last counted names with " - ".
TEST(JoinRange, CountsCheckedFilesUpToTheFirstCheckedFolder) {
  const auto listing = makeListing({{u"..", 0, entryKindDotRecord, true},
                                    {u"part1.mp3"},
                                    {u"skipped.mp3"},
                                    {u"part2.mp3"},
                                    {u"folder", 0, 0, true},
                                    {u"part3.mp3"}},
                                   1);
  struct Case {
    std::vector<std::size_t> checked;
    std::size_t files;
    bool offered;
    bool possible;
    std::u16string name;
  };
  const Case cases[] = {
      {{1, 3}, 2, true, true, u"part1.mp3 - part2.mp3"},
      {{1, 3, 5}, 3, true, true, u"part1.mp3 - part3.mp3"},
      {{1}, 1, false, false, u""},
      {{1, 4, 5}, 1, false, false, u""},                     // the folder comes before the second file
      {{1, 3, 4, 5}, 2, false, true, u"part1.mp3 - part2.mp3"},  // the command joins, the menu does not offer it
  };
  for (const Case& c : cases) {
    unselectAll(*listing);
    for (const std::size_t row : c.checked) listing->setChecked(row, true);
    const JoinRange range = joinRange(*listing);
    EXPECT_EQ(range.files, c.files);
    EXPECT_EQ(range.offered(), c.offered);
    EXPECT_EQ(range.possible(), c.possible);
    EXPECT_EQ(range.name, c.name);
  }
}

// Two names of 400 units each give a join name clipped to joinNameCapacity. The first name is kept
// whole, with " - " right after it at offset 400, so the clipping falls on the second name.
TEST(JoinRange, TheJoinNameIsBounded) {
  const std::u16string longName(400, u'n');
  const std::u16string name = joinName(longName, longName);
  EXPECT_EQ(name.size(), joinNameCapacity);
  EXPECT_EQ(name.substr(400, 3), u" - ");
}

}  // namespace
}  // namespace orvicel::test
