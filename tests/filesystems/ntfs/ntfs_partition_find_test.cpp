/*
 * Checks ntfsPartitionAt, which takes a sector number, the bytes of that sector and the next one,
 * and a sector size, and reports a volume's start, size, bytes per sector and whether the find was
 * a backup boot sector. The first test shows how the start is placed. A boot sector whose next
 * sector holds a boot loader name starts the volume at the given sector. A backup ends the volume,
 * so its start is the given sector minus the volume's sector count. The second test spoils one
 * field at a time of a sector that is first shown to be accepted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/ntfs/ntfs_partition_find.h"
#include "tests/filesystems/ntfs/boot_sector_builder.h"

namespace orvicel {
namespace {

// One sector size serves both to split the two-sector buffer and as the sector size passed to
// ntfsPartitionAt.
constexpr std::uint32_t partitionSectorBytes = 512;

// A boot sector of `total` sectors and the sector after it; `loader` puts
// the boot loader's name there, as a first sector (not a backup) has.
std::vector<std::uint8_t> bootAndNext(std::uint64_t total, bool loader) {
  auto two = test::ntfsBootSectorAndNext(total);
  // The subspan starting at 512 is the second sector, the one after the boot sector, which is
  // where the loader name goes.
  if (loader) test::putBootLoaderName(std::span(two).subspan(partitionSectorBytes));
  return two;
}

TEST(NtfsPartitionAt, AFirstSectorStartsTheVolumeAndABackupEndsIt) {
  const auto first = ntfsPartitionAt(2048, bootAndNext(20'000, true), partitionSectorBytes);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->startSector, 2048u);
  EXPECT_EQ(first->sectorCount, 20'000u);
  EXPECT_EQ(first->bytesPerSector, 512u);
  EXPECT_FALSE(first->metAtBackup);

  // Found as a backup at 22,048 with 20,000 sectors, so the start is 22,048 - 20,000 = 2,048.
  const auto backup = ntfsPartitionAt(22'048, bootAndNext(20'000, false), partitionSectorBytes);
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->startSector, 2048u);
  EXPECT_TRUE(backup->metAtBackup);
}

TEST(NtfsPartitionAt, RefusesWhatIsNoVolumeWorthReporting) {
  const std::vector<std::pair<std::string, std::function<void(std::uint64_t&, std::vector<std::uint8_t>&)>>> cases{
      {"sector 0", [](std::uint64_t& sector, auto&) { sector = 0; }},
      {"no 55 AA", [](std::uint64_t&, auto& two) { two[511] = 0; }},
      {"not NTFS", [](std::uint64_t&, auto& two) { two[3] = 'X'; }},
      {"too small", [](std::uint64_t&, auto& two) { storeLittleEndian<std::uint64_t>(two.data() + 40, 10'143); }},
      {"backup of a volume at 0", [](std::uint64_t& sector, auto&) { sector = 20'000; }},
      {"the next sector missing", [](std::uint64_t&, auto& two) { two.resize(2 * partitionSectorBytes - 1); }},
  };
  // Each case starts from a backup at 30,000 of a 20,000-sector volume (start 10,000) and asserts
  // it is accepted, so a refusal after spoil comes from that one change; the backup-at-0 case
  // moves the sector to 20,000, giving 20,000 - 20,000 = 0.
  for (const auto& [name, spoil] : cases) {
    std::uint64_t sector = 30'000;
    auto two = bootAndNext(20'000, false);
    ASSERT_TRUE(ntfsPartitionAt(sector, two, partitionSectorBytes)) << name;
    spoil(sector, two);
    EXPECT_FALSE(ntfsPartitionAt(sector, two, partitionSectorBytes)) << name;
  }
  // At 256 bytes per sector the signature position 510 falls past the first sector.
  EXPECT_FALSE(ntfsPartitionAt(30'000, bootAndNext(20'000, false), 256)) << "sectors too small for the signature";
}

}  // namespace
}  // namespace orvicel
