// DriveSettings is stored whole in session files: its bytes must come out
// the same on every build.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "disk/drive_settings.h"

namespace orvicel {
namespace {

// The expected bytes put titleHandle at offset 11 as 44 33 22 11, so the fields are packed with no
// alignment padding. Each multi-byte value is stored low byte first: ntfsStartSector
// 0x0102030405060708 runs 08 down to 01 at offsets 20 to 27.
TEST(DriveSettings, LaysOutItsFieldsLittleEndianAtTheirOffsets) {
  DriveSettings settings;
  settings.overrideFileSystem = 1;
  settings.fileSystemIndex = 3;
  settings.clusterSizeIndex = 17;
  settings.damaged = 1;
  settings.titleHandle.set(0x11223344);
  settings.reverseMode = 1;
  settings.ntfsStartSector.set(0x0102030405060708);
  settings.ntfsSectorCount.set(0x1000);
  // The array starts zeroed, so bytes that DriveSettings leaves untouched must also read 0 after a
  // default construction.
  std::array<std::uint8_t, 36> bytes{};
  std::memcpy(bytes.data(), &settings, sizeof settings);
  const std::array<std::uint8_t, 36> expected = {1, 0, 3, 17, 0, 1, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 1, 0, 0,
                                                 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0x00, 0x10, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

TEST(DriveSettings, ClusterSizesAndKindsOfTheOverride) {
  // Index 0 and any index past 20 give 0; the valid points fit 512 << (index - 1), so 17 gives 32
  // MiB and 20 gives 256 MiB.
  EXPECT_EQ(clusterBytesForIndex(0), 0u);
  EXPECT_EQ(clusterBytesForIndex(1), 512u);
  EXPECT_EQ(clusterBytesForIndex(17), 32u << 20);
  EXPECT_EQ(clusterBytesForIndex(20), 256u << 20);
  EXPECT_EQ(clusterBytesForIndex(21), 0u);
  DriveSettings settings;
  settings.fileSystemIndex = 3;
  // Only the file system index is set, and index 4 already maps to no override.
  EXPECT_EQ(overrideKind(settings), FsKind::exfat);
  settings.fileSystemIndex = 4;
  EXPECT_EQ(overrideKind(settings), FsKind::none);
}

}  // namespace
}  // namespace orvicel
