#include "app/explorer/raw_type_tally.h"

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry.h"

namespace orvicel::test {
namespace {

// Types of the catalogue as the tally must tell them apart: two that keep
// their own counters, and one that counts in another type's.
struct CatalogueTypes {
  RawTypeIndex first = noRawType;
  RawTypeIndex second = noRawType;
  RawTypeIndex sharing = noRawType;
};

CatalogueTypes catalogueTypes() {
  CatalogueTypes found;
  for (const RawFileType* type : rawTypeCatalogue()) {
    if (isCountedRawType(type->index)) {
      if (found.first == noRawType) {
        found.first = type->index;
      } else if (found.second == noRawType) {
        found.second = type->index;
      }
    } else if (found.sharing == noRawType && type->countsIn != type->index && isCountedRawType(type->countsIn)) {
      found.sharing = type->index;
    }
  }
  return found;
}

class RawListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(dynListInit(list, 4096, DynListId::rawList), nullptr);
    ASSERT_NE(types.first, noRawType);
    ASSERT_NE(types.second, noRawType);
    ASSERT_NE(types.sharing, noRawType);
  }
  void TearDown() override { dynListFree(list); }

  void append(RawTypeIndex type) {
    ScanEntry record;
    record.typeIndex.set(type);
    ASSERT_NE(dynListAppendBytes(list, &record, sizeof(record)), nullptr);
  }

  DynList list;
  const CatalogueTypes types = catalogueTypes();
};

TEST_F(RawListFixture, CountsOnlyWhatWasAppendedSinceTheLastCount) {
  RawTypeTally tally;
  append(types.first);
  append(types.second);
  append(types.first);
  EXPECT_EQ(tally.countNewRecords(list), (std::vector<RawTypeIndex>{types.first, types.second}));
  EXPECT_EQ(tally.count(types.first), 2u);
  EXPECT_EQ(tally.count(types.second), 1u);

  // Nothing new: nothing counted twice, no type reported again.
  EXPECT_TRUE(tally.countNewRecords(list).empty());
  EXPECT_EQ(tally.count(types.first), 2u);

  append(types.second);
  EXPECT_TRUE(tally.countNewRecords(list).empty());
  EXPECT_EQ(tally.count(types.second), 2u);
}

// A type that shares a counter shows in its owner's item; indexes a damaged
// session file may hold, and the sentinels, count nowhere.
TEST_F(RawListFixture, SharedCountersAndForeignIndexes) {
  RawTypeTally tally;
  append(types.sharing);
  append(0);
  append(static_cast<RawTypeIndex>(rawClosingSentinel));
  append(static_cast<RawTypeIndex>(rawTypeCount + 7));
  const RawTypeIndex owner = findRawType(types.sharing)->countsIn;
  EXPECT_EQ(tally.countNewRecords(list), (std::vector<RawTypeIndex>{owner}));
  EXPECT_EQ(tally.count(owner), 1u);
  EXPECT_EQ(tally.count(types.sharing), 0u);
  EXPECT_EQ(tally.count(static_cast<RawTypeIndex>(rawTypeCount + 7)), 0u);
}

// A list dropped and filled again (a session loaded over the scan's
// results) is counted afresh, even when it is as long as before.
TEST_F(RawListFixture, RefilledListCountsFromItsStart) {
  RawTypeTally tally;
  append(types.first);
  append(types.first);
  tally.countNewRecords(list);

  ASSERT_NE(dynListInit(list, 4096, DynListId::rawList), nullptr);
  append(types.second);
  append(types.second);
  EXPECT_EQ(tally.countNewRecords(list), (std::vector<RawTypeIndex>{types.second}));
  EXPECT_EQ(tally.count(types.first), 0u);
  EXPECT_EQ(tally.count(types.second), 2u);
}

}  // namespace
}  // namespace orvicel::test
