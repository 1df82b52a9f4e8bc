/*
 * Decodes packed FAT and exFAT dates into platform::DateTime and picks each file system's entry
 * time. NTFS gives its FILETIME as stored; FAT and exFAT give their field read as local time and
 * converted to UTC ticks. Carved entries get none.
 */
#include "filesystems/filedata/entry_times.h"

#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

constexpr std::uint16_t dosEpochYear = 1980;

std::uint16_t bits(std::uint32_t value, unsigned first, unsigned count) {
  // Shifts right by `first` and keeps `count` low bits; bits(value, 5, 4) masks with 0xF.
  return static_cast<std::uint16_t>((value >> first) & ((1u << count) - 1));
}

}  // namespace

platform::DateTime dosDateTime(std::uint16_t date) {
  platform::DateTime time;
  time.day = bits(date, 0, 5);
  time.month = bits(date, 5, 4);
  time.year = static_cast<std::uint16_t>(bits(date, 9, 7) + dosEpochYear);
  return time;
}

platform::DateTime exfatDateTime(std::uint32_t stamp) {
  platform::DateTime time;
  time.minute = bits(stamp, 5, 6);
  time.hour = bits(stamp, 11, 5);
  time.day = bits(stamp, 16, 5);
  time.month = bits(stamp, 21, 4);
  time.year = static_cast<std::uint16_t>(bits(stamp, 25, 7) + dosEpochYear);
  return time;
}

std::optional<std::uint64_t> ntfsEntryTime(const ScanEntry& entry) {
  if (entry.kind == entryKindCarved) return std::nullopt;
  const std::uint64_t filetime = ntfsChangeTime(entry);
  // A zero FILETIME means the field is unset, so no time is given.
  if (filetime == 0) return std::nullopt;
  return filetime;
}

std::optional<std::uint64_t> exfatEntryTime(const ScanEntry& entry) {
  if (entry.kind == entryKindCarved) return std::nullopt;
  // The exFAT time comes from lastAccessed and the FAT one from accessDate, both taken as this
  // machine's local time.
  return platform::utcTicksFromLocal(exfatDateTime(entry.lastAccessed.get()));
}

std::optional<std::uint64_t> fatEntryTime(const ScanEntry& entry) {
  if (entry.kind == entryKindCarved) return std::nullopt;
  return platform::utcTicksFromLocal(dosDateTime(entry.accessDate.get()));
}

}  // namespace orvicel
