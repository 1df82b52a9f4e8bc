/*
 * Tests the routines that clear names held by scan entries: freeScanEntryNames over an entry list,
 * freeRawEntryNames over a raw list and freeScanEntryArrayNames over a vector of rows. Entries are
 * built with entryWith and stored as raw ScanEntry bytes in a DynList. Their name slots are read
 * back through readScanEntry. NameStore find then shows which names the store still resolves.
 */
#include <vector>

#include <gtest/gtest.h>

#include "filesystems/store/entry_names.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/filesystems/store/store_test_support.h"

namespace orvicel {
namespace {

using test::entryWith;

// An ASSERT in a void helper ends only this helper on failure, not the calling test.
void appendStoredEntry(DynList& list, const ScanEntry& entry) { ASSERT_NE(dynListAppendBytes(list, &entry, sizeof entry), nullptr); }

std::vector<std::uint32_t> nameSlots(const DynList& list) {
  std::vector<std::uint32_t> slots;
  for (std::uint64_t i = 0; i < scanEntryCount(list); ++i) slots.push_back(readScanEntry(list, i).name.get());
  return slots;
}

// Three named entries go into both lists, and a fourth without a name goes only into entries.
// Freeing through entries must set all four slots to noName and leave size at 1234. The copies
// list is never touched, yet its handles must no longer resolve in the store.
TEST(EntryNames, FreeingAListsNamesClearsItsSlotsAndOrphansBorrowedCopies) {
  NameStore names;
  DynList entries;
  DynList copies;  // as the RebuildList holds them
  ASSERT_NE(dynListInit(entries, 1024, DynListId::entryList), nullptr);
  ASSERT_NE(dynListInit(copies, 1024, DynListId::rebuildList), nullptr);
  std::vector<std::uint32_t> handles;
  for (const char16_t* name : {u"a.txt", u"b.jpg", u"c"}) {
    handles.push_back(names.add(name));
    ScanEntry entry = entryWith(7, 9, handles.back());
    entry.size.set(1234);
    appendStoredEntry(entries, entry);
    appendStoredEntry(copies, entry);
  }
  appendStoredEntry(entries, entryWith(8, 9, noName));

  freeScanEntryNames(entries, names);

  EXPECT_EQ(nameSlots(entries), std::vector<std::uint32_t>(4, noName));
  EXPECT_EQ(readScanEntry(entries, 0).size.get(), 1234u) << "only the name slot changes";
  for (std::uint32_t borrowed : nameSlots(copies)) EXPECT_EQ(names.find(borrowed), std::nullopt);
}

struct RawNamesCase {
  const char* label;
  std::vector<bool> named;  // per record: a found name, else the generated-name marker
  friend void PrintTo(const RawNamesCase& c, std::ostream* out) { *out << c.label; }
};

class FreeRawNames : public testing::TestWithParam<RawNamesCase> {};

// Each record is carved with borrowedName set. Found names must become noName while generatedName
// markers stay, e.g. "mixed" ends as noName, generatedName, noName, generatedName.
TEST_P(FreeRawNames, ClearsFoundNamesAndKeepsGeneratedMarkers) {
  NameStore names;
  DynList raw;
  ASSERT_NE(dynListInit(raw, 1024, DynListId::rawList), nullptr);
  std::vector<std::uint32_t> expected;
  for (bool named : GetParam().named) {
    ScanEntry entry = entryWith(0, 0, named ? names.add(u"Holiday.jpg") : generatedName);
    entry.kind = entryKindCarved;
    entry.borrowedName = 1;
    appendStoredEntry(raw, entry);
    expected.push_back(named ? noName : generatedName);
  }
  freeRawEntryNames(raw, names);
  EXPECT_EQ(nameSlots(raw), expected);
}

INSTANTIATE_TEST_SUITE_P(EntryNames, FreeRawNames,
                         testing::Values(RawNamesCase{"allGenerated", {false, false, false}},
                                         RawNamesCase{"mixed", {true, false, true, false}}),
                         test::caseLabel<RawNamesCase>);

// All four rows (own, borrowed, generated and empty) must end as noName. Only the own name leaves
// ownNames; the borrowed handle still resolves in listNames.
TEST(EntryNames, FreeingAnArraysNamesLeavesTheListsItBorrowedFrom) {
  NameStore listNames;
  NameStore ownNames;
  const std::uint32_t listName = listNames.add(u"from the list");
  const std::uint32_t ownName = ownNames.add(u"own copy");
  ScanEntry borrowed = entryWith(1, 2, listName);
  borrowed.borrowedName = 1;
  std::vector<ScanEntry> rows = {entryWith(1, 2, ownName), borrowed, entryWith(1, 2, generatedName),
                                 entryWith(1, 2, noName)};

  freeScanEntryArrayNames(rows, ownNames);

  for (const ScanEntry& row : rows) EXPECT_EQ(row.name.get(), noName);
  EXPECT_EQ(ownNames.find(ownName), std::nullopt);
  EXPECT_EQ(listNames.find(listName), u"from the list");
}

}  // namespace
}  // namespace orvicel
