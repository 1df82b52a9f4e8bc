// MFT records met inside a window of sectors that some other scan reads
// (the reverse RAW scan on NTFS volumes): each sector that starts a FILE
// record the parser accepts becomes an EntryList entry.
#pragma once

#include <cstdint>
#include <span>

#include "disk/mounted_volume.h"
#include "filesystems/ntfs/record_parser.h"
#include "filesystems/store/result_lists.h"
#include "scan/scan_control.h"

namespace orvicel {

// Walks the window sector by sector while a whole record remains;
// `firstSector` is the window's first sector. Appends each accepted record
// (its sector recorded) under resultsWalkLock then entryListLock, counting
// mftEntryCount and lostCount. Returns the sectors walked, or 0 when
// abortAll stopped the walk.
std::uint64_t parseMftRecords(const MountedVolume& volume, ResultLists& lists, ScanControl& control,
                              MftRecordParser& parser, std::uint64_t firstSector, std::span<const std::uint8_t> window);

}  // namespace orvicel
