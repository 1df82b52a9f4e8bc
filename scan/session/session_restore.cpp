/*
 * Maps between a session file and a live exploration. restoreSession checks the trailer by itself,
 * then against the volume, before touching anything. Only then, under the results walk lock, are
 * the lists recreated, filled and bounds-checked, and the counters set from the trailer.
 * sessionScanPosition and fillSessionScanState are the two directions of the position mapping;
 * they split the 64-bit passed-cluster count across two 32-bit fields.
 */
#include "scan/session/session_restore.h"

#include <algorithm>
#include <mutex>

#include "filesystems/file_system/file_system.h"
#include "scan/session/session_file_on_disk.h"
#include "scan/session/session_records_check.h"

namespace orvicel {

SessionTrailerRead peekSessionFile(std::u16string_view path) {
  const std::unique_ptr<SessionFileBytes> file = openSessionFile(path);
  // An empty result stands for a file that could not be opened.
  if (!file) return {};
  return readSessionTrailer(*file);
}

DeepScanPosition sessionScanPosition(const SessionTrailer& trailer) {
  DeepScanPosition position;
  position.freeClustersDone = trailer.freeClustersDone.get();
  position.currentCluster = trailer.currentCluster.get();
  position.nextSector = trailer.nextSector.get();
  // The high field is shifted above the low one: low 5 and high 2 give 0x200000005.
  position.clustersPassed = trailer.clustersPassed.get() | std::uint64_t{trailer.clustersPassedHigh.get()} << 32;
  // A reverse scan writes its window size; a session that was only meant
  // for one (saved before its first run, or by a program that scanned
  // forward whatever the mode said) goes on forward as it always did.
  if (trailer.scanMode.get() == static_cast<std::uint32_t>(SessionScanMode::reverseRaw) &&
      trailer.reverseWindowBytes.get() != 0) {
    // windowFirst comes from reverseLastWindowSector and windowEnd from reversePosition;
    // fillSessionScanState writes them the same way round.
    position.reverse = ReverseScanPosition{.windowFirst = trailer.reverseLastWindowSector.get(),
                                           .windowEnd = trailer.reversePosition.get(),
                                           .windowBytes = trailer.reverseWindowBytes.get(),
                                           .bytesScanned = trailer.reverseBytesScanned.get(),
                                           .windowsDone = trailer.reverseWindowIndex.get(),
                                           .windowCount = trailer.reverseWindowCount.get()};
  }
  return position;
}

void fillSessionScanState(SessionTrailer& trailer, const DeepScanPosition& position, const ScanControl& control,
                          const FileSystem& fileSystem) {
  trailer.freeClustersDone.set(position.freeClustersDone);
  trailer.currentCluster.set(position.currentCluster);
  trailer.nextSector.set(position.nextSector);
  // The low 32 bits go here and the high ones in the next field; sessionScanPosition joins them.
  trailer.clustersPassed.set(static_cast<std::uint32_t>(position.clustersPassed));
  trailer.clustersPassedHigh.set(static_cast<std::uint32_t>(position.clustersPassed >> 32));
  if (const std::optional<ReverseScanPosition>& reverse = position.reverse) {
    // A reverse position sets the mode to reverseRaw, which sessionScanPosition requires, together
    // with a non-zero window size, before it rebuilds the reverse position.
    trailer.scanMode.set(static_cast<std::uint32_t>(SessionScanMode::reverseRaw));
    trailer.reverseWindowIndex.set(reverse->windowsDone);
    // The field holds 32 bits; a window never comes near that.
    trailer.reverseWindowBytes.set(static_cast<std::uint32_t>(std::min<std::uint64_t>(reverse->windowBytes, 0xFFFFFFFF)));
    trailer.reversePosition.set(reverse->windowEnd);
    trailer.reverseLastWindowSector.set(reverse->windowFirst);
    trailer.reverseBytesScanned.set(reverse->bytesScanned);
    trailer.reverseWindowCount.set(reverse->windowCount);
  }
  // Where folders are listed through a parent index, the entry count is the MFT record count;
  // elsewhere the lost count is stored in its place. All three counts are cut to 32 bits.
  const std::uint64_t entries = fileSystem.listsThroughParentIndex() ? control.mftEntryCount.load() : control.lostCount.load();
  trailer.entryCount.set(static_cast<std::uint32_t>(entries));
  trailer.lostCount.set(static_cast<std::uint32_t>(control.lostCount.load()));
  trailer.rawCount.set(static_cast<std::uint32_t>(control.rawCount.load()));
}

SessionRestore restoreSession(std::u16string_view path, MountedVolume& volume, Exploration& exploration,
                              SessionProgress& progress) {
  SessionRestore restore;
  const std::unique_ptr<SessionFileBytes> file = openSessionFile(path);
  if (!file) return restore;
  SessionTrailerRead read = readSessionTrailer(*file);
  // Without a trailer the result stays cannotOpen.
  if (!read.trailer) return restore;
  if (read.problem != SessionTrailerProblem::none) {
    restore.result = SessionRestoreResult::notASession;
    restore.trailerProblem = read.problem;
    return restore;
  }
  restore.volumeProblem = checkSessionVolume(*read.trailer, volume);
  if (restore.volumeProblem != SessionVolumeProblem::none) {
    restore.result = SessionRestoreResult::otherVolume;
    return restore;
  }
  ResultLists& lists = exploration.lists;
  // Held to the end of the function, so no walker sees the lists while they are replaced and
  // filled.
  const std::lock_guard walking(lists.resultsWalkLock);
  // The lists are recreated only after both checks pass, so a foreign or other-volume file leaves
  // the current results untouched.
  if (recreateSessionLists(lists) != 1) {
    restore.result = SessionRestoreResult::noListMemory;
    return restore;
  }
  // An allocation map of size zero is passed as null, so no map is loaded.
  AllocationMap* map = volume.allocationMap.byteSize() != 0 ? &volume.allocationMap : nullptr;
  restore.load = loadSessionBlocks(*file, *read.trailer, lists, map, progress);
  if (restore.load.result == SessionLoadResult::loaded) {
    // A load whose blocks all read back can still hold records outside this volume. Such a list is
    // reported as damaged under its block id, like a read failure.
    if (const auto outOfBounds = findRecordOutOfBounds(lists, volume)) {
      restore.load.result = SessionLoadResult::damagedList;
      restore.load.failedBlock = *outOfBounds;
    }
  }
  // By now the old lists are gone, so any failure leaves the exploration with unusable lists.
  if (restore.load.result != SessionLoadResult::loaded) {
    restore.result = SessionRestoreResult::damagedList;
    return restore;
  }
  const SessionTrailer& trailer = *read.trailer;
  ScanControl& control = exploration.control;
  control.lostCount = trailer.lostCount.get();
  control.rawCount = trailer.rawCount.get();
  control.clustersPassed = sessionScanPosition(trailer).clustersPassed;
  if (fileSystemOf(volume).listsThroughParentIndex()) {
    // NTFS folders are listed through the parent index the MFT pass builds
    // as it reads. A loaded EntryList holds the pass's records but no index:
    // it is built here, on the loader's worker, rather than by the first
    // listing on the window's thread.
    control.mftEntryCount = trailer.entryCount.get();
    // The entry list lock is taken while the folder index catches up with the loaded EntryList;
    // the walk lock is still held.
    const std::lock_guard entries(lists.entryListLock);
    exploration.ntfsFolders.caughtUp();
  }
  restore.result = SessionRestoreResult::restored;
  // The trailer is handed back only on success.
  restore.trailer = std::move(read.trailer);
  return restore;
}

}  // namespace orvicel
