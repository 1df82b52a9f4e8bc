// Turning one MFT FILE record into one ScanEntry: the record the MFT pass,
// the NTFS free-space scan and the partition search meet.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/name_store.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// A parser works on its own copy of each record and owns its buffers, so
// the record it is given is never changed and records it reads meanwhile
// (extension records, attribute lists) never overwrite it. One parser per
// thread; each call's results are valid until its next call.
class MftRecordParser {
 public:
  // The volume (geometry, $MFT runs, bitmap) must outlive the parser.
  // `extensionRecords`: the MftExtensionRecordList, searched when extension
  // records are read and grown by records kept; may be null.
  MftRecordParser(const MountedVolume& volume, DynList* extensionRecords);

  // Parses `record` (at least one MFT record long, as read from disk) into
  // `out`, which is cleared first. `recordCluster` is the cluster that
  // holds the record; records without $STANDARD_INFORMATION are kept in the
  // extension list when asked. The name goes into `names` (when given) once
  // the record is accepted. 1 when accepted as an entry, else 0 with `out`
  // partly filled.
  int parseMftRecord(std::span<const std::uint8_t> record, ScanEntry& out, std::uint64_t recordCluster,
                     bool keepWithoutStandardInformation, NameStore* names);

  // The $FILE_NAME of the record last parsed (also of a rejected one, once
  // its name was read).
  std::u16string_view name() const { return name_; }
  // How the last record's fixup went. A torn record is parsed all the same
  // (its name and data are often whole) and its entry says it is damaged.
  FixupResult lastFixup() const { return lastFixup_; }

 private:
  struct Parse;
  // Copies the record's bytes in use and its blocks' last two bytes.
  void copyInUse(std::span<const std::uint8_t> record);
  // Where the data or index of the record itself lies, and its status;
  // false when the record is to be rejected. `listed` is cleared when the
  // attribute list is not to be followed.
  bool locateData(const RecordAttributes& attributes, Parse& p, bool& listed) const;
  // The final status of the entry; returns its kind.
  std::uint8_t settleStatus(Parse& p, bool folder) const;
  // Follows the $ATTRIBUTE_LIST to the data or index held in extension
  // records; false when the record is to be rejected.
  bool followAttributeList(const Attribute& list, Parse& p);
  // The record of that number: this one, or one read into extension_;
  // empty when it cannot be read.
  std::span<const std::uint8_t> recordNamed(std::uint64_t number);

  const MountedVolume& volume_;
  DynList* extensionRecords_;
  std::vector<std::uint8_t> record_;
  std::vector<std::uint8_t> extension_;
  std::vector<std::uint8_t> attributeList_;
  std::u16string name_;
  FixupResult lastFixup_ = FixupResult::badHeader;
};

}  // namespace orvicel
