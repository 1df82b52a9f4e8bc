// Writing and reading a scan session file: the compressed lists, the
// allocation map and the names, in the file's order, then the trailer.
//
// The writer is handed the trailer's write copy with the identity, the
// scan's position and the navigation state filled in; it fills the block
// table and writes everything. The reader checks the trailer first and
// loads the lists into lists the caller has just created (never the live
// ones), so a damaged file leaves the current results as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/allocation_map.h"
#include "core/compression/compressed_stream.h"
#include "filesystems/store/result_lists.h"
#include "scan/session/session_trailer.h"
#include "scan/session/session_trailer_check.h"

namespace orvicel {

// What the progress dialog says while a session is saved or loaded.
enum class SessionStep {
  savingStartClusterCache,
  savingEntryList,
  savingRebuildList,
  savingRawList,
  savingAllocationMap,
  savingLostNames,
  savingRawNames,
  savingRebuildNames,
  finalizing,
  loadingStartClusterCache,
  loadingEntryList,
  loadingRebuildList,
  loadingRawList,
  loadingAllocationMap,
  loadingLostNames,
  loadingRawNames,
  loadingRebuildNames,
};

class SessionProgress {
 public:
  virtual ~SessionProgress() = default;
  virtual void step(SessionStep step) = 0;
};

// The session file's bytes as the reader sees them: a size and reads at
// any offset.
class SessionFileBytes {
 public:
  virtual ~SessionFileBytes() = default;
  virtual std::uint64_t size() const = 0;
  // Fills all of `out` from `offset`; false on a failed or short read.
  virtual bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

enum class SessionWriteResult {
  written,
  writeFailed,
  // The file would pass 4 GiB: the block table holds 32-bit offsets, so
  // such a session cannot be written without being damaged.
  tooLarge,
};

// Writes the blocks and then the trailer to `sink`, which must start
// empty. The lists are read as they stand: the caller has parked the scan.
SessionWriteResult writeSessionBlocks(ByteSink& sink, const ResultLists& lists, const AllocationMap* map,
                                      SessionTrailer& trailer, SessionProgress& progress);

struct SessionTrailerRead {
  std::unique_ptr<SessionTrailer> trailer;  // none when the file is too short or could not be read
  SessionTrailerProblem problem = SessionTrailerProblem::notASession;
};

// Reads and checks the trailer at the end of the file.
SessionTrailerRead readSessionTrailer(SessionFileBytes& file);

enum class SessionLoadResult {
  loaded,
  // A list block could not be read back, its bytes changed, or the lists
  // disagree with the trailer's counts: the lists are unusable.
  damagedList,
};

struct SessionLoad {
  SessionLoadResult result = SessionLoadResult::loaded;
  SessionBlockId failedBlock = SessionBlockId::startClusterCache;  // with damagedList
  // Name streams that ended early, changed, or gave other names than the
  // trailer counts: their lists' records may be missing names (they are
  // then shown by number) or show wrong ones. The load goes on; the user
  // is to be told.
  std::uint32_t damagedNameStreams = 0;
};

// Loads the lists, the map (when it exists and has the size the session
// saved) and the names of a checked trailer into `lists`, freshly created
// for a session (recreateSessionLists).
SessionLoad loadSessionBlocks(SessionFileBytes& file, const SessionTrailer& trailer, ResultLists& lists,
                              AllocationMap* map, SessionProgress& progress);

}  // namespace orvicel
