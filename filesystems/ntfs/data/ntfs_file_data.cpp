#include "filesystems/ntfs/data/ntfs_file_data.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/byte_buffer.h"
#include "filesystems/filedata/entry_save.h"
#include "filesystems/filedata/entry_times.h"
#include "filesystems/filedata/recovered_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/ntfs/data/ntfs_data_reader.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

// The located data of an entry whose data this reader can give.
std::optional<NtfsDataLocation> readableData(const MountedVolume& volume, const ScanEntry& entry) {
  auto location = locateNtfsData(volume, entry);
  // Encrypted data is exported in its raw EFS form elsewhere, never passed
  // off as the file's content.
  if (location && (location->encrypted || (ntfsAttributes(entry) & ntfsAttributeEncrypted) != 0)) return std::nullopt;
  return location;
}

SaveOutcome passData(const MountedVolume& volume, ChunkWriter& writer, NtfsDataLocation location, const ScanEntry& entry,
                     std::uint64_t size, const ChunkDestination& to) {
  SaveOutcome outcome;
  if (size == 0) return outcome;
  NtfsDataReader reader(volume, std::move(location), size, size);
  if (!reader.ready()) return {.end = SaveEnd::outOfMemory};
  while (outcome.bytesPassed < size) {
    if (savingStopRequested(to)) {
      outcome.end = SaveEnd::stopped;
      break;
    }
    const DataPiece piece = reader.read(outcome.bytesPassed, size - outcome.bytesPassed);
    if (piece.unreadableBytes != 0) {
      outcome.unreadableBytes += piece.unreadableBytes;
      reportUnreadable(to, entry, outcome.bytesPassed, piece.unreadableBytes);
    }
    if (piece.deviceLost || piece.bytes.empty()) {
      outcome.end = piece.deviceLost ? SaveEnd::deviceLost : SaveEnd::dataEnded;
      break;
    }
    const bool taken = piece.zeros ? writer.writeZeroChunk(to, piece.bytes.size(), size)
                                   : writer.writeRecoveredChunk(to, piece.bytes, size);
    if (!taken) {
      outcome.end = SaveEnd::writerEnded;
      break;
    }
    outcome.bytesPassed += piece.bytes.size();
  }
  return outcome;
}

}  // namespace

SaveOutcome saveNtfsFile(MountedVolume& volume, const SavingContext& saving, std::optional<RecoveryOutput> output,
                         ScanEntry& entry, std::vector<std::byte>* memory) {
  const ActivityScope activity{ActivityId::saveNtfsFile};
  std::optional<NtfsDataLocation> location;
  if (entry.kind != entryKindCarved) {
    // Found before the output file is made: a file that cannot be read
    // leaves no empty file behind.
    location = readableData(volume, entry);
    if (!location) return reportNotSaved(output, entry);
  }
  const OutputFileFacts facts{.attributes = ntfsOutputAttributes(entry), .time = ntfsEntryTime(entry)};
  return saveEntryData(volume, saving, output, entry, memory, entry.size.get(), facts,
                       [&](const ChunkDestination& to, std::uint64_t size) {
                         return passData(volume, saving.writer, std::move(*location), entry, size, to);
                       });
}

std::size_t readNtfsFileRangeInto(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                  std::span<std::byte> destination, std::span<std::byte> work) {
  const ActivityScope activity{ActivityId::readNtfsFileToMemory};
  const std::uint64_t size = entry.size.get();
  if (destination.empty() || offset >= size || entry.kind == entryKindCarved) return 0;
  auto location = readableData(volume, entry);
  if (!location) return 0;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(destination.size(), size - offset));
  NtfsDataReader reader(volume, std::move(*location), size, wanted, work);
  std::size_t copied = 0;
  while (copied < wanted) {
    const DataPiece piece = reader.read(offset + copied, wanted - copied);
    if (piece.bytes.empty() || piece.unreadableBytes != 0) break;
    std::memcpy(destination.data() + copied, piece.bytes.data(), piece.bytes.size());
    copied += piece.bytes.size();
  }
  return copied;
}

std::vector<std::byte> readNtfsFileToMemory(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset,
                                            std::uint64_t length, std::span<std::byte> work) {
  const std::uint64_t size = entry.size.get();
  if (length == 0 || offset >= size) return {};
  std::vector<std::byte> bytes;
  if (!allocateExactly(bytes, std::min(length, size - offset))) return {};
  bytes.resize(readNtfsFileRangeInto(volume, entry, offset, bytes, work));
  return bytes;
}

}  // namespace orvicel
