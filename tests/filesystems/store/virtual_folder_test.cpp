/*
 * Tests the mapping between clusters and rebuild subfolder ids, which ids name list folders, and
 * the raw bytes of a list folder's "." record.
 */
#include <array>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "filesystems/store/virtual_folder.h"
#include "tests/core/allocation_faults.h"

namespace orvicel {
namespace {

// One mapping case: a label for the test name, a cluster, and its expected id or none.
struct SubfolderCase {
  const char* label;
  std::uint32_t cluster;
  std::optional<std::uint32_t> id;
  // Lets gtest print the case by its label.
  friend void PrintTo(const SubfolderCase& c, std::ostream* out) { *out << c.label; }
};

class RebuildSubfolder : public testing::TestWithParam<SubfolderCase> {};

// Checks the mapping both ways: cluster to id, and for valid cases id back to the same cluster.
TEST_P(RebuildSubfolder, IdAndClusterMapBothWays) {
  EXPECT_EQ(rebuildSubfolderId(GetParam().cluster), GetParam().id);
  if (GetParam().id) {
    EXPECT_EQ(rebuildSubfolderCluster(*GetParam().id), GetParam().cluster);
  }
}

// The cases give id = 0x11000000 + cluster for clusters 1 to 0x00FFFFFF; clusters 0 and 0x01000000
// have no id.
INSTANTIATE_TEST_SUITE_P(VirtualFolder, RebuildSubfolder,
                         testing::Values(SubfolderCase{"first", 1, 0x11000001},
                                         SubfolderCase{"last", 0x00FFFFFF, 0x11FFFFFF},
                                         SubfolderCase{"zero", 0, std::nullopt},
                                         SubfolderCase{"tooLarge", 0x01000000, std::nullopt}),
                         test::caseLabel<SubfolderCase>);

TEST(VirtualFolder, OnlyIdsBelowRebuildNameALostFolder) {
  // 0x11000000 (cluster 0), ids just above and below the range, a list folder id and a small id
  // all map to no cluster.
  for (std::uint32_t id : {0x11000000u, 0x12000001u, 0x10FFFFFFu, 0x33333333u, 5u}) {
    EXPECT_EQ(rebuildSubfolderCluster(id), std::nullopt) << std::hex << id;
  }
}

TEST(VirtualFolder, TheFourListFoldersAreKnown) {
  // 0x11000000 counts as a list folder even though it maps to no cluster.
  for (std::uint32_t id : {0x33333333u, 0x22222222u, 0x44444444u, 0x11000000u}) EXPECT_TRUE(isListFolder(id));
  for (std::uint32_t id : {0x11000001u, 2u, 0x55555555u}) EXPECT_FALSE(isListFolder(id));
}

TEST(VirtualFolder, DotRecordOfAListFolder) {
  // Uses root cluster 0x1234 and name handle 0x00300001, which appear little-endian at offsets 20
  // and 0.
  const ScanEntry dot = listFolderDotRecord(VirtualFolderId::lostFiles, 0x1234, 0x00300001);
  std::array<std::uint8_t, scanEntrySize> expected{};
  expected[0] = 0x01, expected[2] = 0x30;                         // name: the volume's display text
  expected[20] = 0x34, expected[21] = 0x12;                       // first cluster: the root
  expected[28] = expected[29] = expected[30] = expected[31] = 0x33;  // folder id
  expected[36] = 245;                                             // status of virtual-folder records
  expected[55] = 1;                                               // borrowed name
  expected[58] = 6;                                               // kind: "." record
  expected[59] = 0x10;                                            // folder
  expected[66] = 1;                                               // allocated
  std::array<std::uint8_t, scanEntrySize> actual;
  std::memcpy(actual.data(), &dot, actual.size());
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace orvicel
