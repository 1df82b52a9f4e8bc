/*
 * Tests that restoring a saved session replaces an exploration's lists and counters, returns the
 * saved scan position and builds the NTFS folder index, and that each refused restore leaves the
 * exploration as it was. Each test saves three records with saveThreeRecords into a scratch
 * folder, then calls restoreSession with an ImageVolume built the same way. The refusal cases
 * change the file or the volume between the save and the restore.
 */
#include "scan/session/session_restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "core/little_endian.h"
#include "filesystems/readers/file_system_readers.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry_list.h"
#include "scan/session/session_file_on_disk.h"
#include "tests/scan/session_test_support.h"
#include "tests/support/test_paths.h"

namespace orvicel {
namespace {

// A mounted volume over a disk source with fixed geometry (partition base 63, one sector per
// cluster, last cluster 4000, 4096 sectors), so that a session saved with one ImageVolume matches
// another of the same kind.
struct ImageVolume {
  explicit ImageVolume(FsKind kind) {
    source.setPartitionBase(63);
    // volume keeps the address of source, so an ImageVolume must stay where it was built while its
    // volume is used.
    volume.source = &source;
    volume.fsKind = kind;
    volume.sectorsPerCluster = 1;
    volume.lastCluster = 4000;
    volume.volumeSectors = 4096;
  }
  DiskSource source;
  MountedVolume volume;
};

// Appends one NTFS record and its parent straight to the entry list without taking entryListLock,
// while the test alone uses the exploration.
void appendChild(Exploration& exploration, std::uint64_t record, std::uint64_t parent) {
  ScanEntry entry;
  entry.mftRecord.set(record);
  setNtfsParentPair(entry, parent);
  dynListAppendBytes(exploration.lists.entryList, &entry, sizeof entry);
}

// Counts whole entries in the entry list with entryListLock held.
std::uint64_t entryCount(Exploration& exploration) {
  const std::lock_guard entries(exploration.lists.entryListLock);
  return scanEntryCount(exploration.lists.entryList);
}

// Saves an exploration of three NTFS records under the root, stopped at
// cluster 700, with its counters.
void saveThreeRecords(const std::filesystem::path& path, const MountedVolume& volume) {
  Exploration saved;
  // Records 40, 41 and 42, each a child of the root; the counters below are 3, 2 and 9, so each
  // restored counter is checked against its own value.
  for (const std::uint64_t record : {40u, 41u, 42u}) appendChild(saved, record, ntfsRootRecord);
  saved.control.mftEntryCount = 3;
  saved.control.lostCount = 2;
  saved.control.rawCount = 9;
  auto trailer = std::make_unique<SessionTrailer>();
  fillSessionVolume(*trailer, volume, SessionSource{.imagePath = u"disk.img"});
  // The saved stop: 600 free clusters done, at cluster 700, with 650 clusters passed; the restore
  // test reads each value back.
  fillSessionScanState(*trailer, DeepScanPosition{.freeClustersDone = 600, .currentCluster = 700, .clustersPassed = 650,
                                                  .nextSector = 700},
                       saved.control, fileSystemOf(volume));
  test::SilentProgress progress;
  // A failing ASSERT_EQ returns only from this helper; the calling test goes on and then fails on
  // the restore's result.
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
  // Three, not four: the load replaces the entry list instead of adding to it, so record 77 is
  // gone.
  EXPECT_EQ(entryCount(exploration), 3u);
  EXPECT_EQ(exploration.control.mftEntryCount.load(), 3u);
  EXPECT_EQ(exploration.control.lostCount.load(), 2u);
  EXPECT_EQ(exploration.control.rawCount.load(), 9u);
  // clustersPassed comes back into the control counters; the other position fields are read from
  // the returned trailer.
  EXPECT_EQ(exploration.control.clustersPassed.load(), 650u);
  const DeepScanPosition position = sessionScanPosition(*restore.trailer);
  EXPECT_EQ(position.currentCluster, 700u);
  EXPECT_EQ(position.freeClustersDone, 600u);
  EXPECT_EQ(position.nextSector, 700u);
  // The index was built by the load, not left to the first listing.
  EXPECT_EQ(exploration.ntfsFolders.indexedCount(), 3u);
  // The entry list stays locked while the folder index is read, until the end of the test.
  const std::lock_guard entries(exploration.lists.entryListLock);
  const auto* children = exploration.ntfsFolders.caughtUp().children(ntfsRootRecord);
  ASSERT_NE(children, nullptr);
  EXPECT_EQ(children->size(), 3u);
}

// Overwrites the first byte of the trailer, which fills the last sessionTrailerBytes bytes of the
// file.
void damageMagic(const std::filesystem::path& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(-static_cast<std::streamoff>(sessionTrailerBytes), std::ios::end);
  file.put('X');
}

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
  // Each case starts from a new folder, volume and save, so one case's change never reaches the
  // next.
  for (const auto& c : cases) {
    test::ScratchFolder folder("session-refused");
    ImageVolume image(FsKind::ntfs);
    saveThreeRecords(folder / "scan.ovs", image.volume);
    // The change comes after the save, so the file was written for the unchanged volume.
    c.change(folder / "scan.ovs", image.volume);
    Exploration exploration;
    // Entry 77 and lostCount 5 are the state that a refused restore must leave alone.
    appendChild(exploration, 77, ntfsRootRecord);
    exploration.control.lostCount = 5;
    test::SilentProgress progress;
    const SessionRestore restore =
        restoreSession(test::toUtf16(folder / "scan.ovs"), image.volume, exploration, progress);
    EXPECT_EQ(restore.result, c.expected) << c.name;
    // A refused restore hands back no trailer.
    EXPECT_FALSE(restore.trailer) << c.name;
    EXPECT_EQ(entryCount(exploration), 1u) << c.name;
    EXPECT_EQ(exploration.control.lostCount.load(), 5u) << c.name;
    // An empty progress record means the refusal came before any block was loaded.
    EXPECT_TRUE(progress.steps.empty()) << c.name << ": no block was read";
  }
}

}  // namespace
}  // namespace orvicel
