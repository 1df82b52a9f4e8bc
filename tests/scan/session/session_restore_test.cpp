/*
 * Tests restoreSession on volumes built in memory. A saved session replaces an exploration's lists
 * and counters and builds its NTFS folder index. List records that no scan of the mounted volume
 * could have produced are refused. A refused session leaves earlier results untouched. A reverse
 * scan's window round-trips through the trailer. Sessions are written to scratch folders with
 * saveSessionFile and restored onto an ImageVolume.
 */
#include "scan/session/session_restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "core/little_endian.h"
#include "tests/support/listing_file_systems.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "filesystems/store/scan_entry_list.h"
#include "scan/session/session_file_on_disk.h"
#include "tests/scan/session/session_test_support.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// A volume with nothing mounted: partition base 63, one sector per cluster, last cluster 4,000 and
// 4,096 sectors. These are the bounds the refusal cases test against.
struct ImageVolume {
  explicit ImageVolume(FsKind kind) {
    source.setPartitionBase(63);
    volume.source = &source;
    volume.fsKind = kind;
    test::bindFileSystemOfKind(volume);
    volume.sectorsPerCluster = 1;
    volume.lastCluster = 4000;
    volume.volumeSectors = 4096;
  }
  DiskSource source;
  MountedVolume volume;
};

// Gives the record an NTFS record number and a parent, so the folder index can place it under that
// parent. It takes no lock and is used on explorations not yet shared.
void appendChild(Exploration& exploration, std::uint64_t record, std::uint64_t parent) {
  ScanEntry entry;
  entry.mftRecord.set(record);
  setNtfsParentPair(entry, parent);
  dynListAppendBytes(exploration.lists.entryList, &entry, sizeof entry);
}

// Counts under the entry-list lock, the same lock the index check below holds while reading.
std::uint64_t entryCount(Exploration& exploration) {
  const std::lock_guard entries(exploration.lists.entryListLock);
  return scanEntryCount(exploration.lists.entryList);
}

// Sets only size and first cluster; used for the FAT and exFAT cases.
ScanEntry plainRecord(std::uint64_t size, std::uint32_t firstCluster = 0) {
  ScanEntry entry;
  entry.size.set(size);
  entry.firstCluster.set(firstCluster);
  return entry;
}

ScanEntry ntfsRecord(std::uint64_t size, std::uint64_t firstLcn, std::uint64_t number = 40) {
  ScanEntry entry;
  entry.size.set(size);
  setNtfsFirstLcn(entry, firstLcn);
  entry.mftRecord.set(number);
  return entry;
}

// Name handle 1 is the generated-name marker used by appendEntry. The record starts at a volume
// sector and runs for the given byte size.
ScanEntry carvedRecord(std::uint64_t sector, std::uint64_t size) {
  ScanEntry entry = plainRecord(size);
  entry.name.set(1);
  entry.kind = entryKindCarved;
  entry.sector.set(sector);
  return entry;
}

// Saves an exploration of three NTFS records under the root, stopped at
// cluster 700, with its counters.
void saveThreeRecords(const std::filesystem::path& path, const MountedVolume& volume) {
  // The nine carved records lie at sectors 100 to 108, each 512 bytes, all inside the 4,096-sector
  // volume.
  Exploration saved;
  for (const std::uint64_t record : {40u, 41u, 42u}) appendChild(saved, record, ntfsRootRecord);
  for (std::uint32_t i = 0; i < 9; ++i) {
    const ScanEntry carved = carvedRecord(100 + i, 512);
    dynListAppendBytes(saved.lists.rawList, &carved, sizeof carved);
  }
  // Counters match the lists (3 entries, 9 raw), and lostCount is 2, so each counter can be told
  // apart after the load.
  saved.control.mftEntryCount = 3;
  saved.control.lostCount = 2;
  saved.control.rawCount = 9;
  auto trailer = std::make_unique<SessionTrailer>();
  fillSessionVolume(*trailer, volume, SessionSource{.imagePath = u"disk.img"});
  // No reverse window is set. The refusal test's smaller volume lowers the last cluster to 600,
  // below this saved cluster 700.
  fillSessionScanState(*trailer, DeepScanPosition{.freeClustersDone = 600, .currentCluster = 700, .clustersPassed = 650,
                                                  .nextSector = 700, .reverse = std::nullopt},
                       saved.control, fileSystemOf(volume));
  test::SilentProgress progress;
  ASSERT_EQ(saveSessionFile(test::toUtf16(path), saved.lists, nullptr, *trailer, progress), SessionSaveResult::saved);
}

TEST(SessionRestore, ASessionReplacesTheListsAndCountersAndIndexesItsNtfsFolders) {
  test::ScratchFolder folder("session-restore");
  ImageVolume image(FsKind::ntfs);
  saveThreeRecords(folder / "scan.ovs", image.volume);

  Exploration exploration;
  appendChild(exploration, 77, ntfsRootRecord);  // found before the load: must not survive it
  test::SilentProgress progress;
  const SessionRestore restore = restoreSession(test::toUtf16(folder / "scan.ovs"), image.volume, exploration, progress);
  ASSERT_EQ(restore.result, SessionRestoreResult::restored);
  EXPECT_EQ(entryCount(exploration), 3u);
  EXPECT_EQ(exploration.control.mftEntryCount.load(), 3u);
  EXPECT_EQ(exploration.control.lostCount.load(), 2u);
  EXPECT_EQ(exploration.control.rawCount.load(), 9u);
  // clustersPassed is restored into the control, while the cluster and sector position are read
  // from the returned trailer.
  EXPECT_EQ(exploration.control.clustersPassed.load(), 650u);
  const DeepScanPosition position = sessionScanPosition(*restore.trailer);
  EXPECT_EQ(position.currentCluster, 700u);
  EXPECT_EQ(position.freeClustersDone, 600u);
  EXPECT_EQ(position.nextSector, 700u);
  // The index was built by the load, not left to the first listing.
  EXPECT_EQ(exploration.ntfsFolders.indexedCount(), 3u);
  const std::lock_guard entries(exploration.lists.entryListLock);
  const auto* children = exploration.ntfsFolders.caughtUp().children(ntfsRootRecord);
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->size(), 3u);
}

TEST(SessionRestore, RecordsNoScanOfTheVolumeListsAreRefused) {
  // The volume: 4,096 sectors of 512 bytes, clusters 0 to 4,000.
  constexpr std::uint64_t tib16 = std::uint64_t{1} << 44;
  // Each case saves one record into the chosen list. It expects a full restore, or damagedList
  // naming that same block. Carved bounds: sector 4,096 is the first past the volume. Sector 4,000
  // plus 96 sectors of 512 bytes ends exactly at 4,096, and one byte more needs a 97th sector. The
  // FAT size 2^32 is one past the largest 32-bit value. Cluster 4,001 is one past the last
  // cluster. An NTFS size of 2^44 on cluster 4,000 passes, while 2^53 is refused.
  const struct {
    const char* name;
    FsKind kind;
    SessionBlockId list;
    ScanEntry entry;
    bool refused;
  } cases[] = {
      {"an NTFS file of 2^53 bytes", FsKind::ntfs, SessionBlockId::entryList, ntfsRecord(std::uint64_t{1} << 53, 10), true},
      {"an NTFS file whose data starts past the last cluster", FsKind::ntfs, SessionBlockId::entryList,
       ntfsRecord(10, 4001), true},
      {"an NTFS record number past 48 bits", FsKind::ntfs, SessionBlockId::entryList,
       ntfsRecord(10, 10, std::uint64_t{1} << 48), true},
      {"an NTFS file of 16 TiB on the last cluster", FsKind::ntfs, SessionBlockId::entryList, ntfsRecord(tib16, 4000),
       false},
      {"a FAT file past 4 GiB", FsKind::fat32, SessionBlockId::entryList, plainRecord(std::uint64_t{1} << 32, 5), true},
      {"a FAT file starting past the last cluster", FsKind::fat32, SessionBlockId::entryList, plainRecord(10, 4001), true},
      {"an exFAT folder rebuilt from past the last cluster", FsKind::exfat, SessionBlockId::rebuildList,
       plainRecord(0, 4001), true},
      {"a carved file starting past the volume", FsKind::ntfs, SessionBlockId::rawList, carvedRecord(4096, 512), true},
      {"a carved file running past the volume", FsKind::ntfs, SessionBlockId::rawList, carvedRecord(4000, 96 * 512 + 1),
       true},
      {"a carved file ending with the volume", FsKind::ntfs, SessionBlockId::rawList, carvedRecord(4000, 96 * 512),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchFolder folder("session-records");
    ImageVolume image(c.kind);
    {
      Exploration saved;
      // Any block id other than raw or rebuild puts the record in the entry list.
      DynList& list = c.list == SessionBlockId::rawList       ? saved.lists.rawList
                      : c.list == SessionBlockId::rebuildList ? saved.lists.rebuildList
                                                              : saved.lists.entryList;
      dynListAppendBytes(list, &c.entry, sizeof c.entry);
      auto trailer = std::make_unique<SessionTrailer>();
      // Only the volume is filled, with no scan state, so each case's save differs from the others
      // only in its one record.
      fillSessionVolume(*trailer, image.volume, SessionSource{.imagePath = u"disk.img"});
      test::SilentProgress progress;
      ASSERT_EQ(saveSessionFile(test::toUtf16(folder / "scan.ovs"), saved.lists, nullptr, *trailer, progress),
                SessionSaveResult::saved);
    }
    Exploration exploration;
    test::SilentProgress progress;
    const SessionRestore restore =
        restoreSession(test::toUtf16(folder / "scan.ovs"), image.volume, exploration, progress);
    // A record within bounds must restore, and the refusal checks are skipped for it.
    if (!c.refused) {
      EXPECT_EQ(restore.result, SessionRestoreResult::restored);
      continue;
    }
    // The failed block must be the list the record went into, and no trailer is handed back.
    EXPECT_EQ(restore.result, SessionRestoreResult::damagedList);
    EXPECT_EQ(restore.load.failedBlock, c.list);
    EXPECT_FALSE(restore.trailer);
  }
}

// Puts 'X' over the first of the file's last sessionTrailerBytes bytes, where the trailer begins;
// the case using it expects notASession.
void damageMagic(const std::filesystem::path& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(-static_cast<std::streamoff>(sessionTrailerBytes), std::ios::end);
  file.put('X');
}

// The re-formatted case writes 9 at boot-sector offset 0x48, the NTFS serial place checked in the
// volume tests. The smaller volume's last cluster of 600 lies below the saved cluster 700.
TEST(SessionRestore, ARefusedSessionLeavesTheResultsAsTheyWere) {
  const struct {
    const char* name;
    void (*change)(const std::filesystem::path&, MountedVolume&);
    SessionRestoreResult expected;
  } cases[] = {
      {"no such file", [](const std::filesystem::path& p, MountedVolume&) { std::filesystem::remove(p); },
       SessionRestoreResult::cannotOpen},
      {"a damaged trailer", [](const std::filesystem::path& p, MountedVolume&) { damageMagic(p); },
       SessionRestoreResult::notASession},
      {"a volume re-formatted since",
       [](const std::filesystem::path&, MountedVolume& v) { storeLittleEndian<std::uint32_t>(v.bootSector.data() + 0x48, 9); },
       SessionRestoreResult::otherVolume},
      {"a smaller volume", [](const std::filesystem::path&, MountedVolume& v) { v.lastCluster = 600; },
       SessionRestoreResult::otherVolume},
  };
  // Each case restores onto an exploration already holding one record and a lost count of 5. Both
  // must be unchanged, with no trailer returned and no progress step, so every refusal here comes
  // before any block is read.
  for (const auto& c : cases) {
    test::ScratchFolder folder("session-refused");
    ImageVolume image(FsKind::ntfs);
    saveThreeRecords(folder / "scan.ovs", image.volume);
    c.change(folder / "scan.ovs", image.volume);
    Exploration exploration;
    appendChild(exploration, 77, ntfsRootRecord);
    exploration.control.lostCount = 5;
    test::SilentProgress progress;
    const SessionRestore restore =
        restoreSession(test::toUtf16(folder / "scan.ovs"), image.volume, exploration, progress);
    EXPECT_EQ(restore.result, c.expected) << c.name;
    EXPECT_FALSE(restore.trailer) << c.name;
    EXPECT_EQ(entryCount(exploration), 1u) << c.name;
    EXPECT_EQ(exploration.control.lostCount.load(), 5u) << c.name;
    EXPECT_TRUE(progress.steps.empty()) << c.name << ": no block was read";
  }
}

// The window spans sectors 40,960 up to 81,920, with 0x1400000 window bytes and 3 << 20 =
// 3,145,728 bytes scanned.
TEST(SessionRestore, AReverseScansWindowGoesIntoTheTrailerAndComesBack) {
  const ReverseScanPosition reverse{.windowFirst = 40'960,
                                    .windowEnd = 81'920,
                                    .windowBytes = 0x1400000,
                                    .bytesScanned = 3 << 20,
                                    .windowsDone = 4,
                                    .windowCount = 9};
  auto trailer = std::make_unique<SessionTrailer>();
  ScanControl control;
  fillSessionScanState(*trailer, DeepScanPosition{.currentCluster = 50'000, .clustersPassed = 7, .reverse = reverse},
                       control, test::fileSystemOfKind(FsKind::fat32));
  // The mode becomes reverseRaw because the position carries a reverse window; no mode was passed
  // in.
  EXPECT_EQ(trailer->scanMode.get(), static_cast<std::uint32_t>(SessionScanMode::reverseRaw));
  EXPECT_EQ(trailer->reversePosition.get(), 81'920u) << "the sector just above the window";
  EXPECT_EQ(trailer->reverseLastWindowSector.get(), 40'960u);
  EXPECT_EQ(trailer->reverseWindowBytes.get(), 0x1400000u);
  // Reading back rebuilds every window field from the trailer, and the forward cluster 50,000 is
  // kept beside it.
  const DeepScanPosition back = sessionScanPosition(*trailer);
  ASSERT_TRUE(back.reverse.has_value());
  EXPECT_EQ(back.currentCluster, 50'000u);
  EXPECT_EQ(back.reverse->windowFirst, reverse.windowFirst);
  EXPECT_EQ(back.reverse->windowEnd, reverse.windowEnd);
  EXPECT_EQ(back.reverse->windowBytes, reverse.windowBytes);
  EXPECT_EQ(back.reverse->bytesScanned, reverse.bytesScanned);
  EXPECT_EQ(back.reverse->windowsDone, reverse.windowsDone);
  EXPECT_EQ(back.reverse->windowCount, reverse.windowCount);
}

// Neither the reverse mode without window bytes nor window bytes without that mode yields a
// window.
TEST(SessionRestore, ASessionWithoutAReverseWindowGoesOnForward) {
  struct Case {
    const char* name;
    SessionScanMode mode;
    std::uint32_t windowBytes;
  };
  // Mode 3 without a window: saved before the reverse scan's first run, or
  // by a program that scanned forward whatever the mode said.
  const Case cases[] = {{"reverse mode, no window", SessionScanMode::reverseRaw, 0},
                        {"forward mode with window bytes", SessionScanMode::raw, 0x1400000},
                        {"deep", SessionScanMode::deep, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto trailer = std::make_unique<SessionTrailer>();
    trailer->scanMode.set(static_cast<std::uint32_t>(c.mode));
    trailer->reverseWindowBytes.set(c.windowBytes);
    // Cluster 123 must come back in every case, so the forward position is read whatever the mode.
    trailer->currentCluster.set(123);
    const DeepScanPosition position = sessionScanPosition(*trailer);
    EXPECT_FALSE(position.reverse.has_value());
    EXPECT_EQ(position.currentCluster, 123u);
  }
}

}  // namespace
}  // namespace orvicel
