/*
 * Frees the names of one holder's records. Each function first releases the holder's NameStore as
 * a whole, then overwrites the name handle of every record. Lists hold length / 68 records, and
 * any trailing partial record is left untouched.
 */
#include "filesystems/store/entry_names.h"

#include "core/activity_table.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_list.h"

namespace orvicel {
namespace {

void clearNameSlots(DynList& list, bool keepGeneratedNames) {
  const std::uint64_t count = scanEntryCount(list);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t* slot = list.data + i * scanEntrySize;  // the name is the record's first field
    const std::uint32_t handle = loadLittleEndian<std::uint32_t>(slot);
    // RawList records marked generatedName keep that marker, because their listed name is built
    // from type and number rather than stored. Every other handle becomes noName.
    if (keepGeneratedNames && handle == generatedName) continue;
    storeLittleEndian<std::uint32_t>(slot, noName);
  }
}

}  // namespace

void freeScanEntryNames(DynList& list, NameStore& names) {
  const ActivityScope activity{ActivityId::freeScanEntryNames};
  names.release();
  clearNameSlots(list, false);
}

void freeRawEntryNames(DynList& list, NameStore& names) {
  const ActivityScope activity{ActivityId::freeRawEntryNames};
  names.release();
  clearNameSlots(list, true);
}

void freeScanEntryArrayNames(std::span<ScanEntry> entries, NameStore& ownedNames) {
  const ActivityScope activity{ActivityId::freeScanEntryArrayNames};
  ownedNames.release();
  for (ScanEntry& entry : entries) entry.name.set(noName);
}

}  // namespace orvicel
