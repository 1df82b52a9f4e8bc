/*
 * Reads an $ATTRIBUTE_LIST value into a byte buffer, walks its fixed-layout entries one at a time,
 * and finds in a record the unnamed attribute piece an entry points to. The walker only views the
 * buffer readAttributeList filled, so that buffer must outlive it. Each entry's record field names
 * the record whose bytes findListedPiece then searches.
 */
#include "filesystems/ntfs/attribute_list.h"

#include <algorithm>

#include "core/activity_table.h"
#include "core/ceil_div.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {
namespace {

constexpr std::size_t entryFixedBytes = 26;

}  // namespace

bool readAttributeList(const MountedVolume& volume, const Attribute& list, std::vector<std::uint8_t>& value) {
  const ActivityScope activity{ActivityId::readAttributeList};
  if (list.resident) {
    const auto bytes = list.value.first(std::min(list.value.size(), maxAttributeListBytes));
    value.assign(bytes.begin(), bytes.end());
    return !value.empty();
  }
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  if (clusterBytes == 0) return false;
  const std::uint64_t bytes = std::min<std::uint64_t>(list.dataSize, maxAttributeListBytes);
  const std::uint64_t clusters = ceilDiv(bytes, clusterBytes);
  // The buffer is sized to whole clusters and zeroed; a 5,000-byte list on 4,096-byte clusters
  // gets 8,192 bytes, then is cut to 5,000 if both clusters were read, or to 4,096 if only one
  // was.
  value.assign(static_cast<std::size_t>(clusters * clusterBytes), 0);
  const RunReadResult read = readRunClusters(volume, list.runList, 0, value, clusters);
  value.resize(static_cast<std::size_t>(std::min(bytes, read.clustersRead * clusterBytes)));
  return !value.empty();
}

std::optional<AttributeListEntry> AttributeListWalker::next() {
  // A tail shorter than the 26-byte fixed part ends the walk without moving; a bad type or length
  // moves the position to the end, so later calls return nothing too.
  if (at_ > value_.size() || value_.size() - at_ < entryFixedBytes) return std::nullopt;
  const auto entry = value_.subspan(at_);
  AttributeListEntry e;
  e.type = fieldAt<std::uint32_t>(entry, 0);
  e.length = fieldAt<std::uint16_t>(entry, 4);
  if (e.type == 0 || e.type == attributeEnd || e.length < entryFixedBytes || e.length > maxEntryBytes_ ||
      e.length > entry.size()) {
    at_ = value_.size();
    return std::nullopt;
  }
  e.nameLength = entry[6];
  e.lowestVcn = fieldAt<std::uint64_t>(entry, 8);
  // Only the low 48 bits are kept as the record number.
  e.record = fieldAt<std::uint64_t>(entry, 16) & recordNumberMask;
  e.instance = fieldAt<std::uint16_t>(entry, 24);
  at_ += e.length;
  return e;
}

std::optional<Attribute> findListedPiece(std::span<const std::uint8_t> record, const AttributeListEntry& entry) {
  AttributeWalker walker(record);
  while (const auto attribute = walker.next()) {
    if (attribute->type == entry.type && !attribute->named() &&
        (attribute->resident ? entry.lowestVcn == 0 : attribute->lowestVcn == entry.lowestVcn)) {
      return attribute;
    }
  }
  return std::nullopt;
}

}  // namespace orvicel
