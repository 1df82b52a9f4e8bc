#include "scan/session/session_trailer_check.h"

#include <algorithm>
#include <limits>
#include <span>

#include "core/compression/compressed_stream.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {
namespace {

bool blocksLieInFile(const SessionTrailer& trailer, std::uint64_t fileBytes) {
  if (fileBytes < sessionTrailerBytes) return false;
  const std::uint64_t blocksEnd = fileBytes - sessionTrailerBytes;
  return std::all_of(std::begin(trailer.blocks), std::end(trailer.blocks), [&](const SessionBlock& block) {
    if (block.length.get() == 0 && block.storedBytes.get() == 0) return true;
    const std::uint64_t offset = block.fileOffset.get();
    return offset <= blocksEnd && block.storedBytes.get() <= blocksEnd - offset;
  });
}

bool lengthsFitStoredBytes(const SessionTrailer& trailer) {
  return std::all_of(std::begin(trailer.blocks), std::end(trailer.blocks), [](const SessionBlock& block) {
    return block.length.get() <= compressedStreamLongestArea(block.storedBytes.get());
  });
}

bool listsHoldWholeRecords(const SessionTrailer& trailer) {
  for (const SessionBlockId id : {SessionBlockId::entryList, SessionBlockId::rebuildList, SessionBlockId::rawList}) {
    if (trailer.block(id).length.get() % scanEntrySize != 0) return false;
  }
  return true;
}

bool countsFit(const SessionTrailer& trailer) {
  return trailer.pathComboCount.get() <= sessionPathComboItems && trailer.pathDepth.get() <= sessionChainUnits &&
         trailer.foundPartitionCount.get() <= sessionFoundPartitions &&
         trailer.startImageCount.get() <= sessionStartImages;
}

bool isFlag(const LeU32& field) { return field.get() <= 1; }

bool flagsValid(const SessionTrailer& trailer) {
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
  return allTerminated<SessionText>(trailer.pathComboItems) && trailer.volumeImagePath.terminated() &&
         allTerminated<SessionText>(trailer.startImages) && volumeTextsTerminated(trailer.volume) &&
         trailer.disk.displayText.terminated() &&
         std::all_of(found.begin(), found.end(), volumeTextsTerminated);
}

// The volume a resume mounts lies where its record says: in sectors of a
// size disks have, and within what 64-bit byte offsets reach.
bool placeFitsADisk(const SessionTrailer& trailer) {
  if (trailer.hasVolumeRecord.get() != 1) return true;
  const VolumeRecord& volume = trailer.volume;
  const std::uint64_t sectorBytes = volume.bytesPerSector.get();
  if (sectorBytes < 512 || sectorBytes > 4096 || (sectorBytes & (sectorBytes - 1)) != 0) return false;
  const std::uint64_t start = volume.startSector.get();
  const std::uint64_t count = volume.sectorCount.get();
  const std::uint64_t sectorsReachable = std::numeric_limits<std::uint64_t>::max() / sectorBytes;
  return start <= sectorsReachable && count <= sectorsReachable - start;
}

}  // namespace

SessionTrailerProblem checkSessionTrailer(const SessionTrailer& trailer, std::uint64_t fileBytes) {
  if (trailer.magic != sessionMagic || trailer.version.get() != sessionFormatVersion)
    return SessionTrailerProblem::notASession;
  if (!blocksLieInFile(trailer, fileBytes)) return SessionTrailerProblem::blockOutsideFile;
  if (!lengthsFitStoredBytes(trailer)) return SessionTrailerProblem::impossibleLength;
  if (!listsHoldWholeRecords(trailer)) return SessionTrailerProblem::partialRecords;
  if (!countsFit(trailer)) return SessionTrailerProblem::countTooLarge;
  if (!flagsValid(trailer)) return SessionTrailerProblem::badFlag;
  if (!textsTerminated(trailer)) return SessionTrailerProblem::unterminatedText;
  if (!placeFitsADisk(trailer)) return SessionTrailerProblem::impossiblePlace;
  return SessionTrailerProblem::none;
}

}  // namespace orvicel
