/*
 * Copies a carved item's contiguous sectors to its save destination. saveRawFile trims the item's
 * size to the content matcher's per-file limit and to the volume's end. When the item goes to
 * memory rather than to a file, it sizes the buffer and points a memory cursor at it. SectorCopy
 * then reads chunks no larger than the source's read chunk, settles each read and passes it on. A
 * stop request, a pass that answers false, or reaching the trimmed size ends the copy.
 */
#include "carving/engine/raw_file_saver.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "carving/engine/volume_carve_source.h"
#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "filesystems/filedata/byte_buffer.h"
#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/content_matcher.h"
#include "filesystems/filedata/entry_save.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/work_buffer.h"

namespace orvicel {
namespace {

// The bytes from `startSector` to the volume's end.
std::uint64_t bytesToVolumeEnd(const MountedVolume& volume, std::uint64_t startSector, std::uint32_t unit) {
  const std::uint64_t sectors = volumeSectorCount(volume);
  if (startSector >= sectors) return 0;
  const std::uint64_t left = sectors - startSector;
  // The product is checked against the uint64 maximum first; a remainder too large to multiply is
  // reported as that maximum instead of wrapping.
  return left > std::numeric_limits<std::uint64_t>::max() / unit ? std::numeric_limits<std::uint64_t>::max() : left * unit;
}

class SectorCopy {
 public:
  SectorCopy(const MountedVolume& volume, ChunkWriter& writer, ScanEntry& entry, const ChunkDestination& to,
             std::uint32_t unit)
      : volume_(volume), writer_(writer), entry_(entry), to_(to), unit_(unit) {}

  SaveOutcome run(std::uint64_t startSector, std::uint64_t size) {
    if (size == 0) return outcome_;
    // A chunk is the source's read size in units, but no more units than the item needs, and never
    // fewer than one. For example, 1 MiB chunks of 512-byte units and a 3,000-byte item give
    // min(2048, 6) = 6 units.
    const std::uint64_t chunkUnits =
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(volume_.source->readChunkBytes() / unit_, ceilDiv(size, unit_)));
    // A pooled buffer, reused across items: mapping pages for each of
    // thousands of small items costs more than reading them.
    const WorkBuffer lease(static_cast<std::size_t>(chunkUnits * unit_));
    if (lease.empty()) return {.end = SaveEnd::outOfMemory};
    const std::span<std::byte> buffer = lease.bytes();
    while (outcome_.bytesPassed < size) {
      if (savingStopRequested(to_)) {
        outcome_.end = SaveEnd::stopped;
        break;
      }
      // The last chunk may end inside a unit. For 3,000 bytes in 512-byte units, 6 units (3,072
      // bytes) are read but only 3,000 bytes are passed.
      const std::uint64_t left = size - outcome_.bytesPassed;
      const auto count = static_cast<std::uint32_t>(std::min(chunkUnits, ceilDiv(left, unit_)));
      const std::uint64_t bytes = std::min<std::uint64_t>(std::uint64_t{count} * unit_, left);
      // The next sector is derived from outcome_.bytesPassed, which is handed to passSettledRead.
      // The loop ends only on a stop request, a false pass, or bytesPassed reaching `size`.
      if (!passOn(startSector + outcome_.bytesPassed / unit_, count, buffer, bytes)) break;
    }
    return outcome_;
  }

 private:
  bool passOn(std::uint64_t sector, std::uint32_t count, std::span<std::byte> buffer, std::uint64_t bytes) {
    SectorReadInfo info;
    const ReadOutcome result = volume_.source->readSectors(sector, buffer, count, &info);
    // The read is settled against the full length read (count units) and the bytes wanted from it.
    const ClusterRead read = settleClusterRead(result, info, unit_, std::uint64_t{count} * unit_, buffer, bytes);
    // Only the wanted bytes of the buffer go on, together with the entry's whole recorded size.
    return passSettledRead(read, writer_, to_, entry_, buffer.first(static_cast<std::size_t>(bytes)), entry_.size.get(), outcome_);
  }

  const MountedVolume& volume_;
  ChunkWriter& writer_;
  ScanEntry& entry_;
  const ChunkDestination& to_;
  std::uint32_t unit_;
  SaveOutcome outcome_;
};

}  // namespace

SaveOutcome RawFileSaver::saveRawFile(const MountedVolume& volume, const SavingContext& saving, const ChunkDestination& to,
                                      ScanEntry& entry, std::vector<std::byte>* memory) {
  const ActivityScope activity{ActivityId::saveRawFile};
  const std::uint32_t unit = volume.source->sourceBytesPerSector();
  const std::uint64_t start = rawEntryStartSector(entry);
  std::uint64_t size = entry.size.get();
  // value_or(size) leaves the size as it is when the matcher sets no limit.
  if (to.matcher != nullptr) size = std::min(size, to.matcher->perFileByteLimit().value_or(size));
  // A unit size of 0 leaves nothing readable. Otherwise `readable` never exceeds `size`.
  const std::uint64_t readable = unit == 0 ? 0 : std::min(size, bytesToVolumeEnd(volume, start, unit));

  ChunkDestination destination = to;
  std::optional<MemoryCursor> cursor;
  // The memory buffer is used only when there is no output file. It is sized to `readable` up
  // front, and failing that nothing is read.
  if (to.file == nullptr && memory != nullptr) {
    if (!allocateExactly(*memory, readable)) return {.end = SaveEnd::outOfMemory};
    cursor.emplace(*memory);
    destination.memory = &*cursor;
  }
  SaveOutcome outcome =
      unit == 0 ? SaveOutcome{} : SectorCopy(volume, saving.writer, entry, destination, unit).run(start, readable);
  // For example, a 10,000-byte item with 4,096 bytes left before the volume's end copies 4,096
  // bytes, and a complete copy then reports dataEnded.
  if (outcome.end == SaveEnd::complete && readable < size) outcome.end = SaveEnd::dataEnded;
  // After a stop or a failed pass, the memory buffer is shrunk to the bytes actually passed.
  if (cursor && outcome.bytesPassed < readable) memory->resize(static_cast<std::size_t>(outcome.bytesPassed));
  return outcome;
}

}  // namespace orvicel
