// The time an output file gets from its entry, for all three of its file
// times. NTFS keeps UTC FILETIMEs; FAT and exFAT keep the wall-clock time
// of the machine that wrote them, taken here as this machine's local time
// and converted to UTC.
#pragma once

#include <cstdint>
#include <optional>

#include "filesystems/store/scan_entry.h"
#include "platform/clock.h"

namespace orvicel {

// A DOS date (day bits 0-4, month 5-8, year since 1980 9-15) at 00:00.
platform::DateTime dosDateTime(std::uint16_t date);
// An exFAT timestamp (minute bits 5-10, hour 11-15, day 16-20, month
// 21-24, year since 1980 25-31), seconds left at 0.
platform::DateTime exfatDateTime(std::uint32_t stamp);

// The time an output file gets, in UTC ticks, as each file system keeps
// it: NTFS the FILETIME at offset 37 (none when 0), exFAT its timestamp at
// 37, FAT its date at 64. None for carved entries and dates that do not
// exist.
std::optional<std::uint64_t> ntfsEntryTime(const ScanEntry& entry);
std::optional<std::uint64_t> exfatEntryTime(const ScanEntry& entry);
std::optional<std::uint64_t> fatEntryTime(const ScanEntry& entry);

}  // namespace orvicel
