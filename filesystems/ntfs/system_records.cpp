/*
 * Finds a system file's MFT record by its $FILE_NAME among the first records at a fixed cluster,
 * which is either the $MFT's or its mirror's. It reads record by record straight from sectors,
 * since the $MFT's runs are not yet known. recordFileNameIs compares the resident $FILE_NAME with
 * the wanted name, and the two public finders differ only in their starting cluster and the
 * activity they report.
 */
#include "filesystems/ntfs/system_records.h"

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {
namespace {

bool findNameAt(const MountedVolume& volume, std::uint64_t cluster, std::u16string_view name,
                std::span<std::uint8_t> record) {
  const auto first = clusterToSector(volume, cluster);
  // The buffer must hold one whole record, and a zero sector count would make every read land on
  // the same sectors.
  if (!first || volume.mftRecordSectors == 0 || record.size() < volume.mftRecordBytes) return false;
  record = record.first(volume.mftRecordBytes);
  // Records lie back to back, each mftRecordSectors long, so record i starts i records past the
  // first sector.
  for (std::uint32_t i = 0; i < systemRecordsSearched; ++i) {
    const ReadOutcome read = volume.source->readSectors(*first + std::uint64_t{i} * volume.mftRecordSectors, std::as_writable_bytes(record),
                                 volume.mftRecordSectors);
    // A vanished device stops the search; other failed reads, unsigned records and records whose
    // fixups fail are passed over.
    if (read == ReadOutcome::deviceGone) return false;
    if (read != ReadOutcome::read || !hasFileSignature(record) || !fixupsApplied(applyFixups(record))) continue;
    if (recordFileNameIs(record, name)) return true;
  }
  return false;
}

}  // namespace

bool recordFileNameIs(std::span<const std::uint8_t> record, std::u16string_view name) {
  const auto attribute = findAttribute(record, attributeFileName);
  if (!attribute || !attribute->resident) return false;
  const auto value = readFileNameValue(attribute->value);
  // The stored name is UTF-16 bytes, so its length is twice the character count; for example,
  // "$MFT" needs 8 bytes.
  if (!value || value->name.size() != 2 * name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The name is compared code unit by code unit, so the match is exact and case-sensitive.
    if (fieldAt<std::uint16_t>(value->name, 2 * i) != name[i]) return false;
  }
  return true;
}

bool findMftNameAtMft(const MountedVolume& volume, std::u16string_view name, std::span<std::uint8_t> record) {
  const ActivityScope activity{ActivityId::findMftNameAtMft};
  return findNameAt(volume, volume.mftCluster, name, record);
}

bool findMftNameAtMirror(const MountedVolume& volume, std::u16string_view name, std::span<std::uint8_t> record) {
  const ActivityScope activity{ActivityId::findMftNameAtMirror};
  return findNameAt(volume, volume.mftMirrCluster, name, record);
}

}  // namespace orvicel
