// Recognising exFAT structures in raw data: entry sets in free space, the
// root folder and its label, backup boot sectors; and the timestamp
// comparisons of the sort and the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <span>
#include <cstring>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/exfat/exfat_timestamps.h"
#include "filesystems/exfat/exfat_volume_checks.h"
#include "tests/filesystems/exfat/exfat_test_volume.h"

namespace orvicel::test {
namespace {

TEST(ExfatFindEntrySetTest, FindsASetAtTheVeryFirstSlot) {
  FolderBytes data;
  data.set({.name = u"first.txt"}).slot(0);
  EXPECT_EQ(exfatFindEntrySet(data.bytes()), 0u);
}

// Neither lone 0x85 slot is followed by a Stream Extension. The deleted set at 64 is the one
// found, so deleted sets count.
TEST(ExfatFindEntrySetTest, PassesOverWhatIsNoSet) {
  FolderBytes data;
  data.slot(0x85).slot(0x85).set({.name = u"deleted.txt", .deleted = true});
  EXPECT_EQ(exfatFindEntrySet(data.bytes()), 64u) << "a File entry must be followed by a Stream Extension";
}

// Either value alone, attribute 0x80 or secondary count 19, is enough to reject the set.
TEST(ExfatFindEntrySetTest, RejectsImplausibleFileEntries) {
  FolderBytes high;
  high.set({.attributes = 0x80});
  EXPECT_FALSE(exfatFindEntrySet(high.bytes()));
  FolderBytes count;
  count.set({.secondaryCount = 19});
  EXPECT_FALSE(exfatFindEntrySet(count.bytes()));
}

// The set for "x" is a File entry, a Stream Extension and one name entry: exactly 96 bytes.
TEST(ExfatFindEntrySetTest, NeedsThreeSlotsFromTheSet) {
  FolderBytes data;
  data.set({.name = u"x"});
  data.bytes().resize(95);
  EXPECT_FALSE(exfatFindEntrySet(data.bytes()));
  data.bytes().resize(96);
  EXPECT_EQ(exfatFindEntrySet(data.bytes()), 0u);
}

// Sets start on the 32-byte slot grid only: a File entry's type byte
// anywhere else is data, however many of them come first.
TEST(ExfatFindEntrySetTest, TakesOnlySetsOnTheSlotGrid) {
  // "a.txt" needs one name entry, so `set` is 96 bytes long.
  FolderBytes one;
  one.set({.name = u"a.txt"});
  const std::vector<std::byte> set = one.bytes();
  const auto withSetAt = [&](std::vector<std::byte> data, std::size_t at) {
    data.resize(std::max(data.size(), at + set.size()));
    std::copy(set.begin(), set.end(), data.begin() + static_cast<std::ptrdiff_t>(at));
    return data;
  };
  // Builds a buffer just long enough for the highest offset, with `type` at each offset and zeros
  // elsewhere.
  const auto typeBytesAt = [](std::initializer_list<std::size_t> offsets, std::uint8_t type) {
    std::vector<std::byte> data(offsets.size() == 0 ? 0 : std::max(offsets) + 1);
    for (const std::size_t at : offsets) data[at] = std::byte{type};
    return data;
  };
  // In the second case, the first set sits at 16 and ends at 112. The second starts at 16 + 96 +
  // 16 = 128, which is on the grid and equals 32 + 96.
  const struct {
    const char* what;
    std::vector<std::byte> data;
    std::optional<std::size_t> found;
  } cases[] = {
      {"a set off the grid", withSetAt({}, 16), std::nullopt},
      {"a set off the grid, then one on it", withSetAt(withSetAt({}, 16), 16 + set.size() + 16), 32 + set.size()},
      {"deleted type bytes off the grid before a set", withSetAt(typeBytesAt({3, 35, 70}, 0x05), 96), 96},
      {"in-use type bytes off the grid before a set", withSetAt(typeBytesAt({1, 2, 33, 65}, 0x85), 128), 128},
      {"the last slot a set fits from, after 1 MiB of zeros", withSetAt(std::vector<std::byte>(1 << 20), 1 << 20),
       std::size_t{1} << 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exfatFindEntrySet(c.data), c.found) << c.what;
  }
}

// A search carried on from set to set finds what a fresh search from each
// position finds, also when the next search starts well past the last set
// or a type byte seen before it: data with sets at random slots, live and
// deleted, and type bytes scattered between them.
TEST(ExfatEntrySetSearchTest, FindsWhatAFreshSearchFromEachPositionFinds) {
  FolderBytes one;
  one.set({.name = u"name.txt"});
  FolderBytes gone;
  gone.set({.name = u"gone.txt", .deleted = true});
  // The seed is fixed so that any failure repeats.
  std::mt19937 random(20261215);
  for (int round = 0; round < 40; ++round) {
    std::vector<std::byte> data(64 * 1024);
    for (int i = 0; i < 300; ++i) {
      // Stray type bytes land anywhere, on or off the grid. The sets copied afterwards may
      // overwrite them.
      data[random() % data.size()] = std::byte{static_cast<std::uint8_t>(random() % 2 == 0 ? 0x85 : 0x05)};
    }
    for (int i = 0; i < 60; ++i) {
      const std::vector<std::byte>& set = random() % 2 == 0 ? one.bytes() : gone.bytes();
      // Sets start on the grid, but copy_n cuts off a set placed in the last slots. The carried
      // search must then agree with the fresh one on that partial set too.
      const std::size_t at = (random() % (data.size() / 32)) * 32;
      std::copy_n(set.begin(), std::min(set.size(), data.size() - at), data.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ExfatEntrySetSearch search(data);
    std::size_t from = 0;
    int found = 0;
    // Using `<=` also compares the search that starts at the very end, over an empty span.
    while (from <= data.size()) {
      const std::optional<std::size_t> fresh = exfatFindEntrySet(std::span(data).subspan(from));
      const std::optional<std::size_t> carried = search.next(from);
      ASSERT_EQ(carried, fresh ? std::optional(from + *fresh) : std::nullopt) << "round " << round << " from " << from;
      if (!carried) break;
      ++found;
      // The next search usually starts one slot past the found set. In about a quarter of cases it
      // starts 1 to 8 slots past, possibly beyond the next sets.
      from = *carried + 32 * (random() % 4 == 0 ? 1 + random() % 8 : 1);
    }
    EXPECT_GT(found, 10) << "round " << round;
  }
}

// Builds a volume label slot: type, character count, and up to 15 UTF-16 characters from offset 2.
std::vector<std::byte> labelSlot(std::uint8_t type, std::uint8_t count, std::u16string_view text) {
  std::vector<std::byte> slot(32);
  slot[0] = std::byte{type};
  slot[1] = std::byte{count};
  for (std::size_t i = 0; i < text.size() && i < 15; ++i) {
    storeLittleEndian<std::uint16_t>(reinterpret_cast<std::uint8_t*>(slot.data()) + 2 + 2 * i, text[i]);
  }
  return slot;
}

// These cover a set label, the unset type 0x03 reading as "NO NAME", a count of 15 cut to 11
// characters, and a label behind an all-zero slot reading as empty.
TEST(ExfatVolumeLabelTest, ReadsSetUnsetAndOverlongLabels) {
  EXPECT_EQ(exfatReadVolumeLabel(labelSlot(0x83, 5, u"DISK1")), u"DISK1");
  EXPECT_EQ(exfatReadVolumeLabel(labelSlot(0x03, 0, u"")), u"NO NAME");
  EXPECT_EQ(exfatReadVolumeLabel(labelSlot(0x83, 15, u"ABCDEFGHIJKLMNO")), u"ABCDEFGHIJK");
  std::vector<std::byte> afterEnd(32);
  const auto label = labelSlot(0x83, 2, u"NO");
  afterEnd.insert(afterEnd.end(), label.begin(), label.end());
  EXPECT_EQ(exfatReadVolumeLabel(afterEnd), u"");
}

// A label slot, set or unset, must come first and be followed by 0x81 and 0x82. The same entries
// without the leading label are rejected.
TEST(ExfatRootTest, NeedsLabelBitmapAndUpcaseEntries) {
  FolderBytes root;
  root.slot(0x83).slot(0x81).slot(0x82);
  EXPECT_TRUE(startsExfatRoot(root.bytes()));
  FolderBytes unset;
  unset.slot(0x03).slot(0x81).slot(0x82);
  EXPECT_TRUE(startsExfatRoot(unset.bytes()));
  FolderBytes noLabel;
  noLabel.slot(0x81).slot(0x82).slot(0x85);
  EXPECT_FALSE(startsExfatRoot(noLabel.bytes()));
}

// Cluster 5 holds the root slots and cluster 6 is still zeros. lastCluster + 1 lies past the heap.
TEST(ExfatRootTest, ReadsTheClustersFirstSector) {
  TestVolume volume;
  FolderBytes root;
  root.slot(0x83).slot(0x81).slot(0x82);
  volume.writeCluster(5, root.bytes());
  EXPECT_TRUE(isExfatRootDirectory(testDisk().volume, 5));
  EXPECT_FALSE(isExfatRootDirectory(testDisk().volume, 6));
  EXPECT_FALSE(isExfatRootDirectory(testDisk().volume, TestVolume::lastCluster + 1));
}

// Boot sectors on the test volume's disk: a FAT start written at `fatAt`.
class ExfatBootSectorTest : public ::testing::Test {
 protected:
  // Writes only the name at offset 3 and the FAT offset at byte 80. Every other boot field stays
  // zero.
  std::array<std::uint8_t, 512> bootNaming(std::uint32_t fatOffset) {
    std::array<std::uint8_t, 512> boot{};
    std::memcpy(boot.data() + 3, "EXFAT   ", 8);
    storeLittleEndian<std::uint32_t>(boot.data() + 80, fatOffset);
    return boot;
  }
  void fatStartAt(std::uint64_t sector) {
    std::vector<std::byte> data(1024);
    storeLittleEndian<std::uint32_t>(reinterpret_cast<std::uint8_t*>(data.data()), 0xFFFFFFF8);
    // With 2 sectors per cluster, sector 80 is cluster (80 − 64) / 2 + 2 = 10.
    volume.writeCluster(static_cast<std::uint32_t>((sector - TestVolume::heapSector) / 2 + 2), data);
  }
  TestVolume volume;
  std::uint32_t correction = 0;
};

// The correction is 76 − 64 = 12, the distance from the main boot sector to its backup.
TEST_F(ExfatBootSectorTest, ABackupTwelveSectorsOnIsCorrected) {
  // The volume starts at 64 with its FAT at 64 + 16; its backup at 76 names
  // the FAT 16 sectors on, where it is not.
  fatStartAt(80);
  EXPECT_TRUE(isExfatBootSector(testDisk().volume, 76, bootNaming(16), correction));
  EXPECT_EQ(correction, 12u);
}

TEST_F(ExfatBootSectorTest, AMainBootSectorNeedsNoCorrection) {
  fatStartAt(80);
  // At 64 the named FAT sits where the boot sector says it does, and the call returns false. A
  // non-exFAT name at 76 is refused as well, and correction stays 0.
  EXPECT_FALSE(isExfatBootSector(testDisk().volume, 64, bootNaming(16), correction));
  auto notExfat = bootNaming(16);
  notExfat[3] = 'N';
  EXPECT_FALSE(isExfatBootSector(testDisk().volume, 76, notExfat, correction));
  EXPECT_EQ(correction, 0u);
}

// Packs the year less 1980 from bit 25, then month from bit 21, day from 16, hour from 11, minute
// from 5, and two-second units from bit 0.
constexpr std::uint32_t stamp(int year, int month, int day, int hour, int minute, int twoSeconds) {
  return static_cast<std::uint32_t>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 |
                                    twoSeconds);
}

TEST(ExfatTimestampTest, ComparesFieldByFieldFromTheYearDown) {
  const std::uint32_t base = stamp(2024, 3, 15, 10, 30, 7);
  EXPECT_EQ(compareExfatTimestamps(base, base), 0);
  // One two-second unit later already compares as 1.
  EXPECT_EQ(compareExfatTimestamps(stamp(2024, 3, 15, 10, 30, 8), base), 1);
  EXPECT_EQ(compareExfatTimestamps(stamp(2023, 12, 31, 23, 59, 29), base), -1);
  // A later month wins even though its day and hour are smaller, because comparison starts at the
  // year.
  EXPECT_EQ(compareExfatTimestamps(stamp(2024, 4, 1, 0, 0, 0), base), 1);
}

TEST(ExfatTimestampTest, ComparesTheDateWithACalendarDate) {
  const std::uint32_t ides = stamp(2024, 3, 15, 23, 59, 0);
  // Only the date is compared, so 23:59 on the 15th equals the 15th.
  EXPECT_EQ(compareExfatDateToSystemTime(ides, {.year = 2024, .month = 3, .day = 15}), 0);
  EXPECT_EQ(compareExfatDateToSystemTime(ides, {.year = 2024, .month = 3, .day = 14}), 1);
  EXPECT_EQ(compareExfatDateToSystemTime(ides, {.year = 2025, .month = 1, .day = 1}), -1);
}

}  // namespace
}  // namespace orvicel::test
