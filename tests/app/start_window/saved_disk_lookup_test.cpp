/*
 * Exercises findSavedDisk and identicalDisks. findSavedDisk locates, within the current drive
 * tables, the physical disk a saved session referred to; identicalDisks lists the disks sharing
 * one disk's name and sector count. machine() builds DriveTables from disk numbers, names and
 * sizes plus optional letter rows, and savedWd() is the session every table case looks up. When
 * several disks match equally, findSavedDisk passes the candidate numbers to a callback that
 * stands for the user's pick, and the tests record what was offered.
 */
#include "app/start_window/saved_disk_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvicel {
namespace {

// 1,953,525,168 sectors of 512 bytes is the size savedWd() stores. The card size matches no saved
// WD disk.
constexpr std::uint64_t terabyteSectors = 1'953'525'168;
constexpr std::uint64_t cardSectors = 62'333'952;

PhysicalDiskRecord diskRecord(std::u16string_view name, std::uint64_t sectors) {
  PhysicalDiskRecord disk{};
  disk.name.set(name);
  disk.bytesPerSector.set(512);
  disk.sectorCount.set(sectors);
  // sizeBytes is kept equal to sectors times 512, because the saved disk is compared by its byte
  // size.
  disk.sizeBytes.set(sectors * 512);
  return disk;
}

struct Connected {
  std::uint32_t number;
  const char16_t* name;
  std::uint64_t sectors;
};

struct LetterRow {
  char letter;
  std::int32_t disk;
  std::uint64_t start;
};

DriveTables machine(std::initializer_list<Connected> disks, std::initializer_list<LetterRow> letters = {}) {
  DriveTables tables;
  for (const Connected& disk : disks) tables.disks[disk.number] = diskRecord(disk.name, disk.sectors);
  for (const LetterRow& row : letters) {
    WindowsVolumeRow volume;
    volume.letter = row.letter;
    volume.diskNumber = row.disk;
    // partitionStart is what the letter fallback compares against the saved volumeStart.
    volume.partitionStart = row.start;
    tables.windowsVolumes.push_back(volume);
  }
  return tables;
}

// The WD disk of the session: a 1 TB disk, its volume E: at sector 2048.
SavedDisk savedWd() {
  SavedDisk saved;
  saved.name = u"WDC WD10EZEX";
  saved.sizeBytes = terabyteSectors * 512;
  saved.savedNumber = 1;
  // The letter, volumeStart and volumeSectors only count when no disk matches by name and size.
  // The letter's current volume must then start at 2048, and its disk must be large enough for the
  // saved volume.
  saved.letter = 'E';
  saved.volumeStart = 2048;
  saved.volumeSectors = 409'600;
  return saved;
}

TEST(SavedDiskLookup, FindsTheDiskByNameAndSizeWhereverItIsNow) {
  struct Case {
    const char* name;
    DriveTables tables;
    std::optional<std::uint32_t> userPicks;  // when asked
    SavedDiskOutcome outcome;
    std::uint32_t disk;
    std::vector<std::uint32_t> offered;  // what the user was asked to pick from
  };
  // Names match regardless of case, so 'wdc wd10ezex' on disk 3 is found. The right name at half
  // the size is missing. Two equal disks are offered as {1, 4}, and both a cancel and a pick of 0,
  // which was not offered, end as cancelled. A letter on disk -1 finds nothing.
  const Case cases[] = {
      {"same number", machine({{0, u"SanDisk Ultra", cardSectors}, {1, u"WDC WD10EZEX", terabyteSectors}}),
       std::nullopt, SavedDiskOutcome::found, 1, {}},
      {"number changed", machine({{0, u"SanDisk Ultra", cardSectors}, {3, u"wdc wd10ezex", terabyteSectors}}),
       std::nullopt, SavedDiskOutcome::found, 3, {}},
      {"same name, other size", machine({{1, u"WDC WD10EZEX", terabyteSectors / 2}}), std::nullopt,
       SavedDiskOutcome::missing, 0, {}},
      {"two identical disks, the user picks", machine({{1, u"WDC WD10EZEX", terabyteSectors}, {4, u"WDC WD10EZEX", terabyteSectors}}),
       4, SavedDiskOutcome::found, 4, {1, 4}},
      {"two identical disks, the user cancels", machine({{1, u"WDC WD10EZEX", terabyteSectors}, {4, u"WDC WD10EZEX", terabyteSectors}}),
       std::nullopt, SavedDiskOutcome::cancelled, 0, {1, 4}},
      {"a pick that was not offered", machine({{1, u"WDC WD10EZEX", terabyteSectors}, {4, u"WDC WD10EZEX", terabyteSectors}}),
       0, SavedDiskOutcome::cancelled, 0, {1, 4}},
      {"only the letter matches", machine({{2, u"WD Elements 25A2", terabyteSectors}}, {{'E', 2, 2048}}),
       std::nullopt, SavedDiskOutcome::found, 2, {}},
      {"the letter is now another volume", machine({{2, u"WD Elements 25A2", terabyteSectors}}, {{'E', 2, 63}}),
       std::nullopt, SavedDiskOutcome::missing, 0, {}},
      {"the letter's disk is too small", machine({{2, u"Card", 4096}}, {{'E', 2, 2048}}), std::nullopt,
       SavedDiskOutcome::missing, 0, {}},
      {"the letter is on no disk", machine({{2, u"WD Elements 25A2", terabyteSectors}}, {{'E', -1, 2048}}),
       std::nullopt, SavedDiskOutcome::missing, 0, {}},
      {"none", machine({{0, u"SanDisk Ultra", cardSectors}}, {{'C', 0, 2048}}), std::nullopt,
       SavedDiskOutcome::missing, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> offered;
    // The callback records the candidates, so each case can check that the user was asked only
    // when two disks tie. It returns the scripted pick.
    const SavedDiskLookup lookup = findSavedDisk(savedWd(), c.tables, [&](std::span<const std::uint32_t> candidates) {
      offered.assign(candidates.begin(), candidates.end());
      return c.userPicks;
    });
    EXPECT_EQ(lookup.outcome, c.outcome);
    // The disk number is checked only on found; for other outcomes its value is not part of the
    // rule.
    if (c.outcome == SavedDiskOutcome::found) {
      EXPECT_EQ(lookup.disk, c.disk);
    }
    EXPECT_EQ(offered, c.offered);
  }
}

TEST(SavedDiskLookup, WithoutANameOrSizeTheSavedNumberStands) {
  SavedDisk saved;
  // An empty name and a zero size leave nothing to match on, so saved number 2 is taken as it is
  // when that disk is connected.
  saved.savedNumber = 2;
  const DriveTables tables = machine({{0, u"SanDisk Ultra", cardSectors}, {2, u"Samsung SSD 870", terabyteSectors}});
  // Fails the test if called, because without a name or size there are never candidates to choose
  // between.
  const auto never = [](std::span<const std::uint32_t>) -> std::optional<std::uint32_t> {
    ADD_FAILURE() << "nothing to choose between";
    return std::nullopt;
  };
  SavedDiskLookup lookup = findSavedDisk(saved, tables, never);
  EXPECT_EQ(lookup.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(lookup.disk, 2u);
  saved.savedNumber = 5;
  EXPECT_EQ(findSavedDisk(saved, tables, never).outcome, SavedDiskOutcome::missing) << "not connected";
}

TEST(SavedDiskLookup, APartitionSessionMatchesBySectorCountAndAnyNameWhenItHasNone) {
  SavedDisk saved;
  // A partition session carries only a sector count, so disk 5 with 62,333,952 sectors matches
  // whatever its name. No chooser is passed because only one disk fits.
  saved.sectorCount = cardSectors;
  const DriveTables tables = machine({{0, u"WDC WD10EZEX", terabyteSectors}, {5, u"SanDisk Ultra", cardSectors}});
  const SavedDiskLookup lookup = findSavedDisk(saved, tables, nullptr);
  EXPECT_EQ(lookup.outcome, SavedDiskOutcome::found);
  EXPECT_EQ(lookup.disk, 5u);
}

TEST(IdenticalDisks, TheGivenDiskFirstThenTheOthersOfItsNameAndSectorCount) {
  // Disk 3 has the name but half the sectors, and disk 5 differs from 2 and 7 only in case. So for
  // disk 5 the list is 5 first, then 2 and 7 in number order. Numbers with no disk, such as 1 and
  // 64, give an empty list.
  const DriveTables tables = machine({{0, u"ST2000DM008", terabyteSectors * 2},
                                      {2, u"WDC WD10EZEX", terabyteSectors},
                                      {3, u"WDC WD10EZEX", terabyteSectors / 2},
                                      {5, u"wdc wd10ezex", terabyteSectors},
                                      {7, u"WDC WD10EZEX", terabyteSectors}});
  EXPECT_EQ(identicalDisks(tables, 5), (std::vector<std::uint32_t>{5, 2, 7}));
  EXPECT_EQ(identicalDisks(tables, 0), (std::vector<std::uint32_t>{0}));
  EXPECT_TRUE(identicalDisks(tables, 1).empty()) << "not connected";
  EXPECT_TRUE(identicalDisks(tables, 64).empty());
}

}  // namespace
}  // namespace orvicel
