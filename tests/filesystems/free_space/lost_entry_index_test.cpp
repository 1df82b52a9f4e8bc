// The duplicate index of the deep scan's finds and the claimed-cluster
// ranges: keys by family, records appended by others taken in, a list
// re-created behind the index's back, and overlapping claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesystems/free_space/cluster_claims.h"
#include "filesystems/free_space/lost_entry_appender.h"
#include "filesystems/free_space/lost_entry_index.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/free_space/found_lists.h"

namespace orvicel {
namespace {

// A bare record with start cluster, parent, attribute byte (0x20 unless given) and last-access
// value, the fields these tests vary.
ScanEntry recordOf(std::uint32_t cluster, std::uint32_t parent, std::uint8_t attribute = 0x20,
                   std::uint32_t lastAccessed = 0) {
  ScanEntry record;
  record.firstCluster.set(cluster);
  record.parent.set(parent);
  record.attribute = attribute;
  record.lastAccessed.set(lastAccessed);
  return record;
}

TEST(LostEntryKeys, WhatMakesTwoFindsTheSame) {
  struct Case {
    const char* what;
    LostEntryKeyRule rule;
    ScanEntry a;
    std::u16string nameA;
    ScanEntry b;
    std::u16string nameB;
    bool same;
  };
  // FAT keys use cluster, parent and attributes but not the name. exFAT keys use the start cluster
  // alone. When the start cluster is 0, the name and the last access decide, and the parent does
  // not.
  const Case cases[] = {
      {"FAT: same cluster, attributes, parent", fatLostEntryKey, recordOf(9, 4), u"a", recordOf(9, 4), u"b", true},
      {"FAT: another parent", fatLostEntryKey, recordOf(9, 4), u"a", recordOf(9, 5), u"a", false},
      {"FAT: other attributes", fatLostEntryKey, recordOf(9, 4, 0x10), u"a", recordOf(9, 4, 0x20), u"a", false},
      {"exFAT: the start cluster alone", exfatLostEntryKey, recordOf(9, 4), u"a", recordOf(9, 5, 0x10), u"b", true},
      {"exFAT: empty files by name", exfatLostEntryKey, recordOf(0, 4), u"a.txt", recordOf(0, 4), u"b.txt", false},
      {"exFAT: empty files by last access", exfatLostEntryKey, recordOf(0, 4, 0x20, 1), u"a", recordOf(0, 4, 0x20, 2), u"a", false},
      {"exFAT: the same empty file in two places", exfatLostEntryKey, recordOf(0, 4), u"a", recordOf(0, 7), u"a", true},
  };
  for (const Case& c : cases) {
    // Two finds count as the same exactly when their keys compare equal.
    EXPECT_EQ(c.rule(c.a, c.nameA) == c.rule(c.b, c.nameB), c.same) << c.what;
  }
}

TEST(LostEntryAppender, RecordsOthersAppendedCountAsListedAndARecreatedListIsIndexedAfresh) {
  test::FoundLists found;
  ASSERT_TRUE(found.created());
  ResultLists& lists = found.lists;
  LostEntryAppender appender(found.results(), fatLostEntryKey);
  EXPECT_EQ(appender.appendUnlessListed(recordOf(9, 4), u"first.txt"), AppendOutcome::appended);
  // The second identical append is reported as already listed, not added twice.
  EXPECT_EQ(appender.appendUnlessListed(recordOf(9, 4), u"first.txt"), AppendOutcome::alreadyListed);

  // Another party (a session load, another pass) appends straight to the list.
  const ScanEntry other = recordOf(12, 4);
  // Appended without going through the appender, yet the next call still finds it, so the index
  // takes in records it did not add itself.
  ASSERT_NE(dynListAppendBytes(lists.entryList, &other, scanEntrySize), nullptr);
  EXPECT_EQ(appender.appendUnlessListed(recordOf(12, 4), u"other.txt"), AppendOutcome::alreadyListed);

  {
    const std::lock_guard walk(lists.resultsWalkLock);
    // The lists are re-created under their walk lock, as they require. The appender must index the
    // new list afresh, so the first record appends again.
    ASSERT_EQ(createResultLists(lists), 1);
  }
  EXPECT_EQ(appender.appendUnlessListed(recordOf(9, 4), u"first.txt"), AppendOutcome::appended);
  // Only the two appends reported as appended count as lost finds; the record added straight to
  // the list does not.
  EXPECT_EQ(found.lostCount.load(), 2u);
}

TEST(LostEntryStatus, FoldersAndOverwrittenEntriesGetTheirOwn) {
  struct Case {
    const char* what;
    std::uint8_t attribute;
    std::uint8_t kind;
    std::uint8_t status;
    std::uint8_t expected;
  };
  // Folders become unparsed whatever their kind, and overwritten files become duplicate finds. A
  // file of normal kind keeps the status it had.
  const Case cases[] = {
      {"a folder", attributeFolder, entryKindNormal, 37, entryStatusUnparsed},
      {"an overwritten folder is still a folder", attributeFolder, entryKindOverwritten, 37, entryStatusUnparsed},
      {"an overwritten file", 0x20, entryKindOverwritten, 37, entryStatusDuplicateFind},
      {"a file keeps its status", 0x20, entryKindNormal, 37, 37},
  };
  for (const Case& c : cases) {
    ScanEntry record;
    record.attribute = c.attribute;
    record.kind = c.kind;
    record.status = c.status;
    applyLostEntryStatus(record);
    EXPECT_EQ(record.status, c.expected) << c.what;
  }
}

TEST(ClusterClaims, OverlappingRangesMerge) {
  ClusterClaims claims;
  // Ranges include both ends, and overlapping claims merge. 10-30 answers for 10, 20 and 30 but
  // not 31, and 40 folds into 35-45. A range whose end lies before its start claims nothing, so 50
  // stays unclaimed.
  claims.claim(10, 30);
  claims.claim(15, 16);  // inside: the wide range must still answer for 20
  claims.claim(40, 40);
  claims.claim(35, 45);
  claims.claim(50, 49);  // empty
  struct Case {
    std::uint64_t cluster;
    bool claimed;
  };
  const Case cases[] = {{9, false}, {10, true}, {20, true}, {30, true}, {31, false},
                        {35, true}, {40, true}, {45, true}, {46, false}, {50, false}};
  for (const Case& c : cases) EXPECT_EQ(claims.claimed(c.cluster), c.claimed) << c.cluster;
}

}  // namespace
}  // namespace orvicel
