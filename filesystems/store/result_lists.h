// The result lists of one exploration: what the scans, the MFT pass and the
// carving engine found, with the names they own and the locks that guard them.
// They are created when a source is explored, re-created by a session load
// and freed when the explorer closes.
#pragma once

#include <cstdint>
#include <string>

#include "core/list_locks.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/name_store.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

inline constexpr std::uint64_t kibibytes = 1024;
inline constexpr std::uint64_t mebibytes = 1024 * kibibytes;

// Growth steps of the lists (the big ones grow rarely while a scan appends
// millions of records); the session load re-creates some with other steps.
inline constexpr std::uint64_t startClusterCacheStep = 4 * mebibytes;
inline constexpr std::uint64_t startClusterCacheSessionStep = 1 * mebibytes;
inline constexpr std::uint64_t entryListStep = 16 * mebibytes;
inline constexpr std::uint64_t mftFreeSpaceListStep = 16 * mebibytes;
inline constexpr std::uint64_t rebuildListStep = 256 * kibibytes;
inline constexpr std::uint64_t rawListStep = 16 * mebibytes;
inline constexpr std::uint64_t mftExtensionRecordListStep = 2 * mebibytes;

class RebuildProgress;

// How a carved record without a found name is named where it is listed.
using RawEntryNameFormatter = std::u16string (*)(const ScanEntry& entry);

struct ResultLists {
  ListLock resultsWalkLock{LockRank::resultsWalk};
  ListLock rawListLock{LockRank::rawList};
  ListLock entryListLock{LockRank::entryList};

  DynList startClusterCache;       // start-cluster validation results; its one thread, no lock
  DynList entryList;               // entryListLock, taken by appenders inside resultsWalkLock
  DynList mftFreeSpaceList;        // the NTFS scan thread; both locks when merged into the EntryList
  DynList rebuildList;             // made by buildRebuildList inside a walk
  DynList rawList;                 // rawListLock
  DynList mftExtensionRecordList;  // the NTFS record reader's thread, no lock

  NameStore lostNames;  // names of entryList and mftFreeSpaceList records; rebuildList copies borrow them
  NameStore rawNames;   // found names of rawList records

  // EntryList records when the RebuildList was last built; 0: never built.
  std::uint64_t rebuiltFromCount = 0;

  // Handle of the volume's display text in these names, borrowed by the
  // "." record of the list folders; 0: none. Set by the explorer while no
  // listing runs.
  std::uint32_t volumeTextHandle = 0;
  // Where opening Rebuild reports the build of the RebuildList; null:
  // nowhere. Set by the explorer while no listing runs.
  RebuildProgress* rebuildProgress = nullptr;
  // How the listings name (and the name mask judges) carved records that
  // have no found name: the carving side's names ("000000042.jpg"); null:
  // "FILE" and the record's number. Set by the explorer while no listing
  // runs.
  RawEntryNameFormatter rawEntryName = nullptr;
};

// These three replace or free whole lists: the caller holds resultsWalkLock
// (so no walk or appender runs), and they take rawListLock then entryListLock
// so that no find-next step is inside a list meanwhile. Warnings of failed
// allocations are delivered once the caller leaves the walk.

// Creates every list, empty, forgetting any names. Returns 1, or 0 when a
// list got no buffer.
int createResultLists(ResultLists& lists);

// Frees the names, then re-creates the StartClusterCache, EntryList,
// RebuildList and RawList (with the session steps) for a session to be read
// into them. Returns 1, or 0 when a list got no buffer.
int recreateSessionLists(ResultLists& lists);

// Frees the names, then every list's buffer.
void freeResultLists(ResultLists& lists);

}  // namespace orvicel
