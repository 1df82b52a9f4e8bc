/*
 * Implements the DirHandle helpers: copying a name into the fixed long-name buffer, sizing the
 * work buffer, choosing the name a record is filtered by, and sizing a caller's record array.
 */
#include "filesystems/listing/dir_handle.h"

#include <algorithm>
#include <limits>

#include "filesystems/listing/entry_checks.h"
#include "filesystems/listing/raw_entry_name.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

void DirHandle::setLongName(std::u16string_view name) {
  // One unit is kept for the terminator, so a name longer than 527 units is cut to 527; an empty
  // name leaves length 0 and a lone terminator.
  const std::size_t units = std::min(name.size(), longName.size() - 1);
  std::copy_n(name.begin(), units, longName.begin());
  longName[units] = u'\0';
  longNameLength = static_cast<std::uint32_t>(units);
}

void DirHandle::allocateWork(std::uint32_t clusterBytes, std::uint32_t sectorBytes, std::uint32_t clusters) {
  // The largest need wins: 4096-byte clusters, 512-byte sectors and one cluster give 4096 bytes;
  // 512-byte clusters and one cluster give 1056, the checker minimum.
  const std::size_t bytes =
      std::max({std::size_t{clusterBytes} * clusters, std::size_t{sectorBytes} * 2, minTypeCheckerBufferBytes});
  work.assign(bytes, std::byte{0});
}

std::u16string_view recordNameForFilter(const ScanEntry& entry, const DirHandle& handle, std::u16string& scratch) {
  if (entry.kind == entryKindCarved) {
    // A name an analyser found is stored with the RAW list; the others are
    // made from the type and the number.
    if (entry.name.get() != generatedName && handle.lists != nullptr) {
      if (const auto stored = handle.lists->rawNames.find(entry.name.get())) return *stored;
    }
    scratch = listedRawEntryName(entry, handle.lists);
    return scratch;
  }
  // A record parsed from disk is named by the long name of the record parsed last, so this only
  // holds before the next parse replaces it.
  if (handle.recordFromList == 0) return handle.currentLongName();
  if (handle.lists == nullptr) return {};
  // List copies look their name up in the RAW or the Lost names, chosen by the folder; no lists or
  // an unknown name gives an empty name.
  const NameStore& names = isRawListFolder(handle.folderId) ? handle.lists->rawNames : handle.lists->lostNames;
  return names.find(entry.name.get()).value_or(std::u16string_view{});
}

std::int32_t scanEntryArrayBytes(std::uint64_t records) {
  constexpr std::uint64_t most = std::numeric_limits<std::int32_t>::max();
  // The product is taken in 64 bits before clamping, so a huge count gives INT32_MAX rather than a
  // wrapped value.
  return static_cast<std::int32_t>(std::min(records * scanEntrySize, most));
}

}  // namespace orvicel
