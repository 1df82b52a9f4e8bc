/*
 * Gets an encrypted file's pieces off the volume: its $EFS metadata from the
 * $LOGGED_UTILITY_STREAM attribute, read either in place or through its runs, and the runs of its
 * data. RunCiphertextSource adapts RunDataReader to the ciphertext source the import stream pulls
 * from. It loops because each reader call hands out at most one buffer's worth of clusters.
 */
#include "filesystems/ntfs/efs/efs_clusters.h"

#include <algorithm>
#include <cstring>

#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data/ntfs_data_location.h"

namespace orvicel {

bool RunCiphertextSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const DataPiece piece = reader_.read(offset + filled, out.size() - filled);
    // An empty piece means the offset lies past the last run. On failure `out` may already be
    // partly filled.
    if (piece.bytes.empty() || piece.deviceLost) return false;
    const std::size_t count = std::min(piece.bytes.size(), out.size() - filled);
    std::memcpy(out.data() + filled, piece.bytes.data(), count);
    unreadable_ += piece.unreadableBytes;
    filled += count;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> readEfsMetadata(const MountedVolume& volume,
                                                         std::span<const std::uint8_t> record,
                                                         std::span<std::byte> work) {
  const std::optional<Attribute> attribute = findAttribute(record, attributeLoggedUtilityStream);
  if (!attribute) return std::nullopt;
  std::vector<std::uint8_t> value;
  if (attribute->resident) {
    value.assign(attribute->value.begin(), attribute->value.end());
  } else {
    // The size is checked before anything is read or allocated.
    if (attribute->dataSize > maxEfsMetadataBytes || attribute->lowestVcn != 0) return std::nullopt;
    const std::vector<RunExtent> runs = runExtents(attribute->runList);
    value.resize(static_cast<std::size_t>(attribute->dataSize));
    RunCiphertextSource source(volume, runs, work);
    // Any unreadable byte rejects the metadata, since key records filled with zeros are of no use.
    if (!source.read(0, value) || source.unreadableBytes() != 0) return std::nullopt;
  }
  const auto metadata = efsMetadataIn(value);
  if (!metadata) return std::nullopt;
  // Trims the value to the length the metadata states; the attribute can be longer.
  value.resize(metadata->size());
  return value;
}

std::optional<EncryptedPieces> readEncryptedPieces(const MountedVolume& volume, const ScanEntry& entry,
                                                   std::span<std::byte> work) {
  std::vector<std::uint8_t> record(volume.mftRecordBytes);
  // A volume reporting a record size of 0 gives an empty record and is refused.
  if (record.empty() || !readEntryRecord(volume, entry, record)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> metadata = readEfsMetadata(volume, record, work);
  if (!metadata) return std::nullopt;
  std::optional<NtfsDataLocation> location = locateNtfsData(volume, entry);
  if (!location || location->resident) return std::nullopt;
  return EncryptedPieces{std::move(*metadata), std::move(location->runs)};
}

}  // namespace orvicel
