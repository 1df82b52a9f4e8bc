// The name a record of a list folder (Lost files, RAW files, Rebuild) goes
// by: its handle's name in the result lists that own it, or for a carved
// file without a found name the name made from its type and number. The
// FAT and exFAT find-next give list records no name of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filesystems/store/result_lists.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// `handleName` is what the listing gave; kept when not empty.
std::u16string listedRecordName(const ResultLists& lists, std::uint32_t folderId, const ScanEntry& record,
                                std::u16string_view handleName);

}  // namespace orvicel
