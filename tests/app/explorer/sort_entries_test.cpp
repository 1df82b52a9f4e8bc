/*
 * Tests sortedListing, which returns a listing ordered by a column and state with the fixed
 * leading rows left in place, and clickColumn, which maps a header click to the next sort state.
 * The cases require stable order for equal rows, check marks that move with their rows, and 64-bit
 * comparison of sizes and record numbers. They also require each file-system family's own date
 * field and no reordering with fewer than two sortable rows.
 */
#include "app/explorer/sort_entries.h"

#include <gtest/gtest.h>

#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

// Two fixed rows, then files whose sizes pass 4 GiB: a 32-bit key would
// put the 4 GiB + 1 file before the 2-byte one.
std::shared_ptr<const Listing> mixedListing() {
  // The last number in each row is the value the rating column sorts by: a.JPG 10, b.TXT and C.txt
  // 40, a.jpg 100, sub 120.
  return makeListing({{u"..", 0, entryKindDotRecord, true},
                      {u"Lost files", 0, entryKindVirtualRow, true},
                      {u"b.TXT", 4'294'967'297ull, 0, false, 40},
                      {u"a.jpg", 2, 0, false, 100},
                      {u"C.txt", 4'294'967'296ull, 0, false, 40},
                      {u"sub", 0, 0, true, 120},
                      {u"a.JPG", 2, 0, false, 10}},
                     2);
}

struct SortCase {
  const char* title;
  SortColumn column;
  SortState state;
  std::vector<std::u16string> expected;
};

class SortEntriesTest : public ::testing::TestWithParam<SortCase> {};

// Whatever the column, ".." and "Lost files" must stay first and fixedCount must stay 2.
TEST_P(SortEntriesTest, SortsPastTheFixedRowsKeepingEqualRowsInListedOrder) {
  const SortCase& c = GetParam();
  const auto sorted = sortedListing(*mixedListing(), c.column, c.state);
  std::vector<std::u16string> expected{u"..", u"Lost files"};
  expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  EXPECT_EQ(namesOf(*sorted), expected);
  EXPECT_EQ(sorted->fixedCount(), 2u);
}

// Name order ignores case, so a.jpg (row 3) and a.JPG (row 6) tie and keep their listed order, in
// both directions. By size, sub (0 bytes) comes first and the 4 GiB + 1 file last. By type, the
// folder has no type and leads. Unsorted returns the listing order.
INSTANTIATE_TEST_SUITE_P(
    Columns, SortEntriesTest,
    ::testing::Values(
        // clang-format off
        SortCase{"name_ascending", SortColumn::name, SortState::ascending, {u"a.jpg", u"a.JPG", u"b.TXT", u"C.txt", u"sub"}},
        SortCase{"name_descending", SortColumn::name, SortState::descending, {u"sub", u"C.txt", u"b.TXT", u"a.jpg", u"a.JPG"}},
        SortCase{"size_on_64_bits", SortColumn::size, SortState::ascending, {u"sub", u"a.jpg", u"a.JPG", u"C.txt", u"b.TXT"}},
        SortCase{"size_descending", SortColumn::size, SortState::descending, {u"b.TXT", u"C.txt", u"a.jpg", u"a.JPG", u"sub"}},
        SortCase{"type_folders_have_none", SortColumn::type, SortState::ascending, {u"sub", u"a.jpg", u"a.JPG", u"b.TXT", u"C.txt"}},
        SortCase{"rating", SortColumn::rating, SortState::ascending, {u"a.JPG", u"b.TXT", u"C.txt", u"a.jpg", u"sub"}},
        SortCase{"unsorted_keeps_the_listing", SortColumn::size, SortState::unsorted, {u"b.TXT", u"a.jpg", u"C.txt", u"sub", u"a.JPG"}}),
    // clang-format on
    [](const auto& param) { return std::string(param.param.title); });

// Row 2 is checked before sorting. Afterwards only the row named b.TXT, now at index 4, may be
// checked.
TEST(SortEntries, CheckMarksFollowTheirRows) {
  const auto listing = mixedListing();
  listing->setChecked(2, true);  // b.TXT
  const auto sorted = sortedListing(*listing, SortColumn::name, SortState::ascending);
  for (std::size_t row = 0; row < sorted->size(); ++row) {
    EXPECT_EQ(sorted->checked(row), sorted->name(row) == u"b.TXT") << row;
  }
}

TEST(SortEntries, DatesOrderByTheirFamilysField) {
  // FAT keeps a DOS date at offset 64, exFAT a timestamp at 37, NTFS a
  // FILETIME at 37; carved files have no date and come first.
  struct Row {
    std::u16string name;
    std::uint64_t date;
    std::uint8_t kind;
  };
  // The carved row has the largest value yet must sort first, because carved files count as having
  // no date.
  const std::vector<Row> rows{{u"late", 0x5000'0000, 0}, {u"carved", 0x7000'0000, entryKindCarved}, {u"early", 0x1000'0000, 0}};
  const struct {
    const char* title;
    const FileSystem& fileSystem;
  } fileSystems[] = {{"fat", fatFileSystem()}, {"exfat", exfatFileSystem()}, {"ntfs", ntfsFileSystem()}};
  for (const auto& [title, fileSystem] : fileSystems) {
    ListingBuilder builder(fileSystem);
    for (const Row& row : rows) {
      ScanEntry record;
      record.kind = row.kind;
      // FAT rows keep only the upper 16 bits, 0x5000, 0x7000 and 0x1000, in accessDate. Other
      // families get the full 64-bit value at byte 37 of the entry.
      if (&fileSystem == &fatFileSystem()) {
        record.accessDate.set(static_cast<std::uint16_t>(row.date >> 16));
      } else {
        storeLittleEndian<std::uint64_t>(entryBytes(record) + 37, row.date);
      }
      builder.append(record, row.name);
    }
    const auto sorted = sortedListing(*builder.finish(), SortColumn::date, SortState::ascending);
    EXPECT_EQ(namesOf(*sorted), (std::vector<std::u16string>{u"carved", u"early", u"late"}))
        << title;
  }
}

TEST(SortEntries, RecordNumbersCompareAsWholeNumbers) {
  ListingBuilder builder(ntfsFileSystem());
  // Cut to 32 bits, 0x1'0000'0000 would be 0 and sort first. Compared as whole numbers it sorts
  // last, after 0xFFFF'FFFF.
  for (const std::uint64_t number : {0x1'0000'0000ull, 7ull, 0xFFFF'FFFFull}) {
    ScanEntry record;
    record.mftRecord.set(number);
    builder.append(record, u"r");
  }
  const auto sorted = sortedListing(*builder.finish(), SortColumn::recordNumber, SortState::ascending);
  EXPECT_EQ(sorted->record(0).mftRecord.get(), 7u);
  EXPECT_EQ(sorted->record(1).mftRecord.get(), 0xFFFF'FFFFu);
  EXPECT_EQ(sorted->record(2).mftRecord.get(), 0x1'0000'0000u);
}

TEST(SortEntries, NothingHappensWithFewerThanTwoSortableRows) {
  // With one fixed row, only "a" is sortable, so z, a stays as it is even though a name sort of
  // both rows would swap them.
  const auto listing = makeListing({{u"z"}, {u"a"}}, 1);
  EXPECT_EQ(namesOf(*sortedListing(*listing, SortColumn::name, SortState::ascending)),
            (std::vector<std::u16string>{u"z", u"a"}));
}

TEST(ColumnClicks, CycleOnTheSortedColumnAndStartAscendingOnAnother) {
  struct Case {
    SortColumn sorted;
    SortState state;
    SortColumn clicked;
    bool searchResults;
    SortState expected;
    bool relist;
  };
  // Clicking the sorted column cycles ascending, descending, unsorted. Only the step to unsorted
  // asks for a relist. In search results, descending goes straight back to ascending. Clicking
  // another column always starts ascending.
  const Case cases[] = {
      {SortColumn::name, SortState::ascending, SortColumn::name, false, SortState::descending, false},
      {SortColumn::name, SortState::descending, SortColumn::name, false, SortState::unsorted, true},
      {SortColumn::name, SortState::unsorted, SortColumn::name, false, SortState::ascending, false},
      {SortColumn::name, SortState::descending, SortColumn::name, true, SortState::ascending, false},
      {SortColumn::name, SortState::descending, SortColumn::size, false, SortState::ascending, false},
      {SortColumn::size, SortState::unsorted, SortColumn::date, true, SortState::ascending, false},
  };
  for (const Case& c : cases) {
    const ColumnClick click = clickColumn(c.sorted, c.state, c.clicked, c.searchResults);
    EXPECT_EQ(click.column, c.clicked);
    EXPECT_EQ(click.state, c.expected) << static_cast<int>(c.sorted) << "/" << static_cast<int>(c.state);
    EXPECT_EQ(click.relist, c.relist);
  }
}

}  // namespace
}  // namespace orvicel::test
