/*
 * Decides whether a trailer read from a file may be believed, before any of it reaches live state.
 * checkSessionTrailer runs the checks in a fixed order and returns the first problem found. The
 * order matters: magic and version come first, then block bounds, then the rest of the block
 * geometry, then record sizes, counts, flags, texts and volume places. The head checksum comes
 * last. Later checks rely on earlier ones, for example on the file being at least a trailer long
 * and on the counts fitting their arrays.
 */
#include "scan/session/session_trailer_check.h"

#include <algorithm>
#include <limits>
#include <span>

#include "core/compression/compressed_stream.h"
#include "filesystems/store/scan_entry.h"
#include "scan/session/session_checksums.h"

namespace orvicel {
namespace {

bool blocksLieInFile(const SessionTrailer& trailer, std::uint64_t fileBytes) {
  // A file shorter than the trailer is refused here, so blocksFollowEachOther's later fileBytes -
  // sessionTrailerBytes cannot wrap.
  if (fileBytes < sessionTrailerBytes) return false;
  const std::uint64_t blocksEnd = fileBytes - sessionTrailerBytes;
  return std::all_of(std::begin(trailer.blocks), std::end(trailer.blocks), [&](const SessionBlock& block) {
    // A block that stores nothing and decodes to nothing was never written, so its offset is not
    // looked at.
    if (block.length.get() == 0 && block.storedBytes.get() == 0) return true;
    const std::uint64_t offset = block.fileOffset.get();
    // Checks by subtraction so that offset + storedBytes cannot overflow. With 100 bytes before
    // the trailer, offset 90 allows up to 10 stored bytes; 11 is refused.
    return offset <= blocksEnd && block.storedBytes.get() <= blocksEnd - offset;
  });
}

bool lengthsFitStoredBytes(const SessionTrailer& trailer) {
  return std::all_of(std::begin(trailer.blocks), std::end(trailer.blocks), [](const SessionBlock& block) {
    // A block may not claim more decoded bytes than its stored bytes can yield at most.
    return block.length.get() <= compressedStreamLongestArea(block.storedBytes.get());
  });
}

bool isNameStream(SessionBlockId id) {
  return id == SessionBlockId::lostNames || id == SessionBlockId::rawNames || id == SessionBlockId::rebuildNames;
}

// A list or the map of length 0 was not written at all; the names of a
// list whose records have none are the stream's end marker alone.
bool emptyBlocksHoldNothing(const SessionTrailer& trailer) {
  for (std::size_t i = 0; i < sessionBlockCount; ++i) {
    const SessionBlock& block = trailer.blocks[i];
    if (block.length.get() != 0) continue;
    // The cast relies on the enum listing the blocks in table order. A name stream of length 0 may
    // store 0 bytes or just its 4-byte end marker; any other block of length 0 must store nothing.
    const std::uint32_t allowed = isNameStream(static_cast<SessionBlockId>(i)) ? nameStreamEndBytes : 0;
    if (block.storedBytes.get() != 0 && block.storedBytes.get() != allowed) return false;
  }
  return true;
}

// The writer puts the blocks one behind the other in the file's order and
// the trailer right behind the last: a block elsewhere, a gap or an overlap
// is damage (or a table that points at bytes of another block).
bool blocksFollowEachOther(const SessionTrailer& trailer, std::uint64_t fileBytes) {
  std::uint64_t end = 0;
  // The walk goes in file order, where rawNames comes before rebuildNames, unlike the table's
  // order. Blocks that store nothing take no room and are skipped.
  for (const SessionBlockId id : sessionBlocksInFileOrder) {
    const SessionBlock& block = trailer.block(id);
    if (block.storedBytes.get() == 0) continue;
    if (block.fileOffset.get() != end) return false;
    end += block.storedBytes.get();
  }
  // Stored sizes of 10, 0 and 20 bytes must lie at offsets 0 and 10, and the trailer must begin at
  // 30. The sum of at most eight u32 sizes cannot overflow 64 bits.
  return end == fileBytes - sessionTrailerBytes;
}

bool listsHoldWholeRecords(const SessionTrailer& trailer) {
  // Only the three record lists are checked; the cache and the allocation map may hold any length.
  // A length of 0 passes.
  for (const SessionBlockId id : {SessionBlockId::entryList, SessionBlockId::rebuildList, SessionBlockId::rawList}) {
    if (trailer.block(id).length.get() % scanEntrySize != 0) return false;
  }
  return true;
}

bool countsFit(const SessionTrailer& trailer) {
  // A count may equal its array's size but not pass it. textsTerminated and placesFitADisk build
  // spans from these counts, so this check has to come first.
  return trailer.pathComboCount.get() <= sessionPathComboItems && trailer.pathDepth.get() <= sessionChainUnits &&
         trailer.foundPartitionCount.get() <= sessionFoundPartitions &&
         trailer.startImageCount.get() <= sessionStartImages;
}

bool isFlag(const LeU32& field) { return field.get() <= 1; }

bool flagsValid(const SessionTrailer& trailer) {
  // scanMode may hold the values 0 to 3, the four SessionScanMode values.
  return isFlag(trailer.paused) && isFlag(trailer.scanFinished) && isFlag(trailer.hasVolumeRecord) &&
         trailer.scanMode.get() <= static_cast<std::uint32_t>(SessionScanMode::reverseRaw);
}

template <typename Text>
bool allTerminated(std::span<const Text> texts) {
  return std::all_of(texts.begin(), texts.end(), [](const Text& text) { return text.terminated(); });
}

bool volumeTextsTerminated(const VolumeRecord& volume) {
  return volume.fileSystemName.terminated() && volume.displayLabel.terminated() && volume.foundLabel.terminated() &&
         volume.imagePath.terminated();
}

bool textsTerminated(const SessionTrailer& trailer) {
  const std::span<const VolumeRecord> found(trailer.foundPartitions, trailer.foundPartitionCount.get());
  // The path combo items and start images are all checked, used or not. Found partitions are
  // checked only up to their count.
  return allTerminated<SessionText>(trailer.pathComboItems) && trailer.volumeImagePath.terminated() &&
         allTerminated<SessionText>(trailer.startImages) && volumeTextsTerminated(trailer.volume) &&
         trailer.disk.displayText.terminated() &&
         std::all_of(found.begin(), found.end(), volumeTextsTerminated);
}

// A volume a resume mounts, or a found partition the user may open, lies
// where its record says: in sectors of a size disks have, and within what
// 64-bit byte offsets reach.
bool recordFitsADisk(const VolumeRecord& volume) {
  const std::uint64_t sectorBytes = volume.bytesPerSector.get();
  // The sector size must be a power of two from 512 to 4096; x & (x - 1) is zero only for powers
  // of two. 1024 passes; 520 and 8192 fail.
  if (sectorBytes < 512 || sectorBytes > 4096 || (sectorBytes & (sectorBytes - 1)) != 0) return false;
  const std::uint64_t start = volume.startSector.get();
  const std::uint64_t count = volume.sectorCount.get();
  const std::uint64_t sectorsReachable = std::numeric_limits<std::uint64_t>::max() / sectorBytes;
  // Requires start + count ≤ UINT64_MAX / sectorBytes, so the volume's end in bytes fits in 64
  // bits. It is written as a subtraction so the sum itself cannot overflow.
  return start <= sectorsReachable && count <= sectorsReachable - start;
}

bool placesFitADisk(const SessionTrailer& trailer) {
  // The main volume record is checked only when the trailer says it holds one (never for a drive
  // letter).
  if (trailer.hasVolumeRecord.get() == 1 && !recordFitsADisk(trailer.volume)) return false;
  const std::span<const VolumeRecord> found(trailer.foundPartitions, trailer.foundPartitionCount.get());
  return std::all_of(found.begin(), found.end(), recordFitsADisk);
}

}  // namespace

SessionTrailerProblem checkSessionTrailer(const SessionTrailer& trailer, std::uint64_t fileBytes) {
  if (trailer.magic != sessionMagic || trailer.version.get() != sessionFormatVersion)
    return SessionTrailerProblem::notASession;
  if (!blocksLieInFile(trailer, fileBytes)) return SessionTrailerProblem::blockOutsideFile;
  if (!lengthsFitStoredBytes(trailer)) return SessionTrailerProblem::impossibleLength;
  if (!emptyBlocksHoldNothing(trailer)) return SessionTrailerProblem::emptyWithBytes;
  if (!blocksFollowEachOther(trailer, fileBytes)) return SessionTrailerProblem::blocksOutOfPlace;
  if (!listsHoldWholeRecords(trailer)) return SessionTrailerProblem::partialRecords;
  if (!countsFit(trailer)) return SessionTrailerProblem::countTooLarge;
  if (!flagsValid(trailer)) return SessionTrailerProblem::badFlag;
  if (!textsTerminated(trailer)) return SessionTrailerProblem::unterminatedText;
  if (!placesFitADisk(trailer)) return SessionTrailerProblem::impossiblePlace;
  // Runs after every structural check has passed.
  if (!sessionHeadIntact(trailer)) return SessionTrailerProblem::changedHead;
  return SessionTrailerProblem::none;
}

}  // namespace orvicel
