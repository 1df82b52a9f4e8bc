#include "filesystems/ntfs/record_parser.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "filesystems/ntfs/attribute_list.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/cluster_status.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

constexpr std::uint64_t maxEntryBytes = std::uint64_t{1} << 44;
constexpr std::uint32_t fileNameFolderFlag = 0x10000000;

bool usableName(std::span<const std::uint8_t> name) {
  if (name.size() < 2 || fieldAt<std::uint16_t>(name, 0) == 0) return false;
  return !(name.size() == 2 && fieldAt<std::uint16_t>(name, 0) == u'.');
}

}  // namespace

void MftRecordParser::copyInUse(std::span<const std::uint8_t> record) {
  // Nothing past the bytes in use is read but the blocks' check bytes: the
  // rest stays as the last record left it, never looked at (reading whole
  // records from memory is what limits the MFT pass).
  record_.resize(record.size());
  // The first block always: it holds the header and the update-sequence
  // array, whatever the bytes in use claim.
  const std::size_t used =
      std::min<std::size_t>(std::max<std::size_t>(fieldAt<std::uint32_t>(record, 24), fixupBlockBytes), record.size());
  std::memcpy(record_.data(), record.data(), used);
  for (std::size_t end = fixupBlockBytes; end <= record.size(); end += fixupBlockBytes) {
    if (end - 2 >= used) std::memcpy(record_.data() + end - 2, record.data() + end - 2, 2);
  }
}

// What the steps of one parse share.
struct MftRecordParser::Parse {
  std::uint64_t recordCluster = 0;
  std::uint64_t recordNumber = 0;
  bool torn = false;
  bool inUse = false;
  bool recordFree = false;
  std::uint64_t size = 0;
  std::uint32_t attributes = 0;
  std::uint64_t location = 0;
  bool statusSet = false;
  std::uint8_t status = 0;
  std::uint8_t resident = 0;
  std::uint8_t dataSource = 0;
};

MftRecordParser::MftRecordParser(const MountedVolume& volume, DynList* extensionRecords)
    : volume_(volume), extensionRecords_(extensionRecords) {}

int MftRecordParser::parseMftRecord(std::span<const std::uint8_t> record, ScanEntry& out, std::uint64_t recordCluster,
                                    bool keepWithoutStandardInformation, NameStore* names) {
  const ActivityScope activity{ActivityId::parseMftRecord};
  out = ScanEntry{};
  name_.clear();
  lastFixup_ = FixupResult::badHeader;
  const std::uint32_t recordBytes = volume_.mftRecordBytes;
  if (recordBytes == 0 || record.size() < recordBytes || !hasFileSignature(record)) return 0;
  copyInUse(record.first(recordBytes));
  lastFixup_ = applyFixups(record_);
  if (!fixupsApplied(lastFixup_)) return 0;

  const RecordAttributes attributes = collectRecordAttributes(record_);
  const auto& standard = attributes.standardInformation;
  if (!standard || !standard->resident || standard->value.size() < 36) {
    if (keepWithoutStandardInformation && extensionRecords_) keepExtensionRecord(*extensionRecords_, record.first(recordBytes));
    return 0;
  }
  const std::uint32_t standardAttributes = fieldAt<std::uint32_t>(standard->value, 32);

  const auto& fileNameAttribute = attributes.fileName;
  if (!fileNameAttribute || !fileNameAttribute->resident) return 0;
  const auto fileName = readFileNameValue(fileNameAttribute->value);
  if (!fileName) return 0;
  Parse p;
  p.torn = lastFixup_ == FixupResult::torn;
  p.recordCluster = recordCluster;
  p.recordNumber = recordNumberField(record_);
  out.mftRecord.set(p.recordNumber);
  if (fileName->changeTime == 0 || !usableName(fileName->name)) return 0;
  for (std::size_t i = 0; i < fileName->name.size(); i += 2) name_.push_back(fieldAt<std::uint16_t>(fileName->name, i));
  p.size = fileName->realSize;
  p.attributes = fileName->flags | (standardAttributes & ntfsAttributeCompressed);
  setNtfsChangeTime(out, fileName->changeTime);
  setNtfsParentRecord(out, fileName->parentReference & recordNumberMask);
  p.inUse = recordInUse(record_);
  // A record in a free part of the MFT is a leftover; one whose cluster
  // nothing tells about is taken at its own in-use flag.
  p.recordFree = ntfsClusterUse(volume_, recordCluster) == ClusterUse::free;

  bool listed = true;
  if (!locateData(attributes, p, listed)) return 0;
  if (listed) {
    if (p.location == 0) p.location = recordCluster;
    if (attributes.attributeList && !followAttributeList(*attributes.attributeList, p)) return 0;
  }

  out.attribute = (fileName->flags & fileNameFolderFlag) != 0 ? attributeFolder : 0;
  if (attributes.efsStream) p.attributes |= ntfsAttributeEncrypted;
  const bool folder = (p.attributes & ntfsAttributeFolder) != 0;
  out.kind = settleStatus(p, folder);
  out.size.set(p.size);
  setNtfsAttributes(out, p.attributes);
  setNtfsFirstLcn(out, p.location);
  out.status = p.status;
  out.resident = p.resident;
  out.dataSource = p.dataSource;
  if (!folder && p.size == 0) return 0;
  if (p.size > maxEntryBytes) return 0;
  if (names) out.name.set(names->add(name_));
  return 1;
}

bool MftRecordParser::locateData(const RecordAttributes& attributes, Parse& p, bool& listed) const {
  if (const auto& index = attributes.indexAllocation) {
    p.attributes |= ntfsAttributeFolder;
    p.size = 0;
    if (index->resident) {
      p.location = p.recordCluster;
      p.resident = 1;
    } else {
      if (index->runListOffset > maxRunListOffset) return false;
      p.location = firstRunLcn(index->runList);
      if (p.location > volume_.lastCluster) return false;
    }
    listed = false;
  } else if (const auto& data = attributes.data) {
    if (data->resident) {
      p.resident = ntfsDataResident;
      p.dataSource = ntfsDataResident;
      p.size = data->value.size();
      p.location = p.recordCluster;
      p.status = entryStatusFullyFree;
      p.statusSet = true;
      // Resident data that the record created first has no list behind it.
      listed = data->instance != 1;
    } else {
      p.size = data->dataSize;
      if (data->runListOffset > maxRunListOffset) return false;
      p.location = firstRunLcn(data->runList);
      if (p.location > volume_.lastCluster) return false;
      p.statusSet = true;
      if (volume_.allocationBitmapBytes == 0) {
        p.status = p.inUse && !p.recordFree ? entryStatusExisting : entryStatusNotComputable;
      } else if (p.recordFree) {
        p.status = entryStatusNotComputable;
      } else {
        p.status = p.inUse ? entryStatusExisting : static_cast<std::uint8_t>(ntfsFreeClusterPercent(volume_, data->runList));
      }
      listed = data->instance != 4;
    }
  }
  return true;
}

std::uint8_t MftRecordParser::settleStatus(Parse& p, bool folder) const {
  if (!p.statusSet && !folder) {
    // Neither resident nor non-resident data in the record itself.
    p.status = p.inUse && !p.recordFree ? entryStatusExisting : entryStatusNotComputable;
  }
  std::uint8_t kind = p.status < entryStatusFullyFree ? entryKindOverwritten : entryKindNormal;
  if (folder) {
    p.status = p.inUse && !p.recordFree ? entryStatusExisting : entryStatusFullyFree;
    kind = entryKindNormal;
  } else if (!p.recordFree) {
    // The record lies in an MFT still in use, or nothing says otherwise:
    // its clusters tell nothing, and its own flag whether it is live (also
    // for resident data, whatever became of the bitmap).
    kind = entryKindNormal;
    if (p.inUse) p.status = entryStatusExisting;
  }
  if (p.torn && !folder) {
    // Part of the record is older or newer than the rest: the runs or the
    // resident bytes may belong to another version of the file, so how
    // much of it survives cannot be told. A folder's status tells only
    // whether its record is in use, which the header's block holds.
    p.status = entryStatusNotComputable;
    kind = entryKindNormal;
  }
  return kind;
}

std::span<const std::uint8_t> MftRecordParser::recordNamed(std::uint64_t number) {
  if (number == recordNumberField(record_)) return record_;
  extension_.resize(volume_.mftRecordBytes);
  if (!readMftRecord(volume_, number, extension_, extensionRecords_)) return {};
  return extension_;
}

bool MftRecordParser::followAttributeList(const Attribute& list, Parse& p) {
  if (!readAttributeList(volume_, list, attributeList_)) return true;
  AttributeListWalker walker(attributeList_, 2 * std::size_t{volume_.bytesPerCluster});
  bool located = false;
  std::uint64_t listedSize = 0;
  while (const auto entry = walker.next()) {
    if (entry->type == attributeIndexAllocation) {
      p.attributes |= ntfsAttributeFolder;
      p.size = 0;
      if (list.resident) {
        p.location = p.recordCluster;
        p.resident = 1;
        return true;
      }
      const auto holder = recordNamed(entry->record);
      const auto index = holder.empty() ? std::nullopt : findAttribute(holder, attributeIndexAllocation);
      if (index && !index->resident) {
        p.location = firstRunLcn(index->runList);
        if (p.location > volume_.lastCluster) return false;
        p.resident = 0;
      }
      return true;
    }
    if (entry->type != attributeData || entry->nameLength != 0) continue;
    // The first piece gives the location and the size; a heavily
    // fragmented file's other pieces need not be read for that.
    if (located && listedSize != 0) continue;
    const auto holder = recordNamed(entry->record);
    if (holder.empty()) break;
    const auto data = findListedPiece(holder, *entry);
    if (!data || data->resident) continue;
    if (data->runListOffset > maxRunListOffset) break;
    if (!located) {
      p.location = firstRunLcn(data->runList);
      if (p.location > volume_.lastCluster) return false;
      located = true;
    }
    // Only the piece at VCN 0 carries the sizes.
    if (listedSize == 0) listedSize = data->dataSize;
    p.resident = ntfsDataNonResident;
    p.dataSource = ntfsDataFromAttributeList;
  }
  if (p.dataSource == ntfsDataFromAttributeList && listedSize != 0) p.size = listedSize;
  return true;
}

}  // namespace orvicel
