#include "filesystems/ntfs/data/ntfs_data_location.h"

#include <algorithm>

#include "core/activity_table.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attribute_list.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/ntfs/run_list_rebuild.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// Flags of an attribute header (u16 at 12).
constexpr std::uint16_t attributeFlagCompressed = 0x0001;
constexpr std::uint16_t attributeFlagEncrypted = 0x4000;

// The runs up to the first malformed one.
std::vector<RunExtent> usableRuns(std::span<const std::uint8_t> runList) {
  return runExtents(runList.first(measureDataRuns(runList).bytes));
}

// What the header of the $DATA that starts at VCN 0 tells of all of it.
void takeHeader(const Attribute& data, NtfsDataLocation& location) {
  const auto flags = fieldAt<std::uint16_t>(data.bytes, 12);
  location.encrypted = (flags & attributeFlagEncrypted) != 0;
  if (data.resident) return;
  location.validSize = std::min(data.initializedSize, data.dataSize);
  location.compressionUnitShift = (flags & attributeFlagCompressed) != 0 ? data.compressionUnitShift : 0;
}

// The header of the piece at VCN 0 of a $DATA that the $ATTRIBUTE_LIST
// spreads over extension records. False when it cannot be read.
bool takeListedHeader(const MountedVolume& volume, std::span<const std::uint8_t> record, NtfsDataLocation& location) {
  const auto list = findAttribute(record, attributeAttributeList);
  std::vector<std::uint8_t> value;
  if (!list || !readAttributeList(volume, *list, value)) return false;
  AttributeListWalker walker(value, 2 * std::size_t{volume.bytesPerCluster});
  while (const auto entry = walker.next()) {
    if (entry->type != attributeData || entry->nameLength != 0) continue;
    if (entry->lowestVcn != 0) return false;
    std::vector<std::uint8_t> extension;
    std::span<const std::uint8_t> holder = record;
    if (entry->record != recordNumberField(record)) {
      extension.resize(volume.mftRecordBytes);
      if (!readMftRecord(volume, entry->record, extension, nullptr)) return false;
      holder = extension;
    }
    const auto data = findListedPiece(holder, *entry);
    if (!data || data->resident) return false;
    takeHeader(*data, location);
    return true;
  }
  return false;
}

}  // namespace

bool readEntryRecord(const MountedVolume& volume, const ScanEntry& entry, std::span<std::uint8_t> record) {
  const std::uint32_t recordBytes = volume.mftRecordBytes;
  if (recordBytes == 0 || record.size() < recordBytes) return false;
  record = record.first(recordBytes);
  const std::uint64_t sector = entry.sector.get();
  // Sector 0 is the boot sector: no record lies there.
  if (sector == 0 || volume.mftRecordSectors == 0) return readMftRecord(volume, entry.mftRecord.get(), record, nullptr);
  if (volume.source->readSectors(sector, std::as_writable_bytes(record), volume.mftRecordSectors) != ReadOutcome::read) return false;
  return hasFileSignature(record) && fixupsApplied(applyFixups(record));
}

std::optional<NtfsDataLocation> locateNtfsData(const MountedVolume& volume, const ScanEntry& entry) {
  const ActivityScope activity{ActivityId::locateNtfsData};
  std::vector<std::uint8_t> record(volume.mftRecordBytes);
  if (!readEntryRecord(volume, entry, record)) return std::nullopt;
  NtfsDataLocation location;
  location.validSize = entry.size.get();
  if (entry.dataSource == ntfsDataFromAttributeList) {
    // The extension records the MFT pass keeps are not looked at: the pass
    // may be growing that list while files are saved.
    const std::vector<std::uint8_t> runList = rebuildDataRunList(volume, record, nullptr);
    if (runList.empty()) return std::nullopt;
    location.runs = usableRuns(runList);
    // Without the first piece's header nothing tells whether the runs hold
    // compressed or encrypted bytes: better not saved than saved as such.
    if (!takeListedHeader(volume, record, location)) return std::nullopt;
    return location;
  }
  const auto data = findAttribute(record, attributeData);
  if (!data) return std::nullopt;
  takeHeader(*data, location);
  location.resident = data->resident;
  if (data->resident) {
    location.value.assign(data->value.begin(), data->value.end());
  } else {
    location.runs = usableRuns(data->runList);
  }
  return location;
}

}  // namespace orvicel
