/*
 * Keeps validated FAT32 start clusters as 13-byte little-endian records appended to a shared list,
 * and finds them by place through a map to each record's offset. Both find and append take the
 * lock and first index whatever records the list gained since the last call.
 */
#include "carving/start_cluster/start_cluster_cache.h"

#include <array>

#include "core/little_endian.h"

namespace orvicel {
namespace {

// Folder id in the high 32 bits, slot offset in the low: folder 3 at offset 0x40 gives
// 0x0000000300000040, so no two places share a key.
std::uint64_t placeKey(std::uint32_t folderId, std::uint32_t slotOffset) {
  return std::uint64_t{folderId} << 32 | slotOffset;
}

// Stored layout: low word, high word, folder id, slot offset, kind.
StartClusterRecord decode(const std::uint8_t* bytes) {
  StartClusterRecord record;
  record.firstCluster = std::uint32_t{loadLittleEndian<std::uint16_t>(bytes)} |
                        std::uint32_t{loadLittleEndian<std::uint16_t>(bytes + 2)} << 16;
  record.folderId = loadLittleEndian<std::uint32_t>(bytes + 4);
  record.slotOffset = loadLittleEndian<std::uint32_t>(bytes + 8);
  record.kind = bytes[12];
  return record;
}

std::array<std::uint8_t, startClusterRecordBytes> encode(const ScanEntry& entry) {
  std::array<std::uint8_t, startClusterRecordBytes> bytes{};
  const std::uint32_t cluster = entry.firstCluster.get();
  storeLittleEndian<std::uint16_t>(bytes.data(), static_cast<std::uint16_t>(cluster & 0xFFFF));
  storeLittleEndian<std::uint16_t>(bytes.data() + 2, static_cast<std::uint16_t>(cluster >> 16));
  storeLittleEndian<std::uint32_t>(bytes.data() + 4, entry.folderId.get());
  storeLittleEndian<std::uint32_t>(bytes.data() + 8, entry.slotOffset.get());
  bytes[12] = entry.kind;
  return bytes;
}

}  // namespace

void StartClusterCache::indexNewRecords() {
  // A new generation or a list shorter than what was indexed means stored offsets may no longer
  // match, so indexing starts over from byte 0.
  if (records_.generation != indexedGeneration_ || records_.length < indexedBytes_) {
    index_.clear();
    indexedBytes_ = 0;
    indexedGeneration_ = records_.generation;
  }
  if (records_.data == nullptr) return;
  while (indexedBytes_ + startClusterRecordBytes <= records_.length) {
    const StartClusterRecord record = decode(records_.data + indexedBytes_);
    // try_emplace keeps the first record of a place, so later duplicates are skipped.
    index_.try_emplace(placeKey(record.folderId, record.slotOffset), Indexed{indexedBytes_, false});
    indexedBytes_ += startClusterRecordBytes;
  }
}

std::optional<StartClusterRecord> StartClusterCache::find(const ScanEntry& entry) {
  const std::lock_guard guard(lock_);
  indexNewRecords();
  const auto found = index_.find(placeKey(entry.folderId.get(), entry.slotOffset.get()));
  if (found == index_.end()) return std::nullopt;
  StartClusterRecord record = decode(records_.data + found->second.offset);
  record.endVerified = found->second.endVerified;
  return record;
}

bool StartClusterCache::append(const ScanEntry& entry) {
  const std::lock_guard guard(lock_);
  indexNewRecords();
  const auto bytes = encode(entry);
  if (dynListAppendBytes(records_, bytes.data(), bytes.size()) == nullptr) return false;
  indexNewRecords();
  // endVerified lives only in the index, so it is set after the new record is indexed; if the
  // place had an earlier record, that entry's flag is the one set.
  if (entry.endVerified != 0) index_[placeKey(entry.folderId.get(), entry.slotOffset.get())].endVerified = true;
  return true;
}

}  // namespace orvicel
