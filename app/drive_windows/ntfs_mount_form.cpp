/*
 * Turns the NTFS mount dialog's text fields into a sector range on a chosen row and writes that
 * range into a drive's settings. sectorFieldValue parses both fields. ntfsPlacementOnRow checks
 * them against the row's sector count, and sectorsToRowEnd fills the count from them.
 * placeNtfsVolume is the final write, and baseDriveItemText labels the rows the dialog lists.
 */
#include "app/drive_windows/ntfs_mount_form.h"

#include <limits>

#include "app/start_window/drive_list_rows.h"
#include "core/blank_text.h"

namespace orvicel {

namespace {

// This is NTFS's position in fileSystemChoices (FAT16, FAT32, NTFS, EXFAT).
constexpr std::uint8_t ntfsFileSystemIndex = 2;

}  // namespace

std::optional<std::uint64_t> sectorFieldValue(std::u16string_view text) {
  text = trimmed(text, isSpaceOrTab);
  std::uint64_t value = 0;
  constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
  for (const char16_t c : text) {
    // After trimming, an empty text never enters the loop and yields 0.
    if (c < u'0' || c > u'9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - u'0');
    // value * 10 + digit stays within the limit exactly when value <= (limit - digit) / 10 in
    // integer division. So 18446744073709551615 is accepted, and one more is rejected.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<NtfsPlacement> ntfsPlacementOnRow(std::u16string_view startText, std::u16string_view countText,
                                                std::uint64_t rowSectors) {
  const std::optional<std::uint64_t> start = sectorFieldValue(startText);
  const std::optional<std::uint64_t> count = sectorFieldValue(countText);
  // The start must lie inside the row. A start equal to rowSectors is rejected, even with a count
  // of 0.
  if (!start || !count || *start >= rowSectors) return std::nullopt;
  const std::uint64_t room = rowSectors - *start;
  if (*count > room) return std::nullopt;
  // On a row of 1000 sectors with start 200, a count of 0 becomes 800, and a count of 801 is
  // rejected.
  return NtfsPlacement{.startSector = *start, .sectorCount = *count == 0 ? room : *count};
}

std::uint64_t sectorsToRowEnd(std::u16string_view startText, std::uint64_t rowSectors) {
  const std::uint64_t start = sectorFieldValue(startText).value_or(0);
  // On a row of 1000 sectors, start 1200 gives 0 and an unparsable start gives 1000.
  return start < rowSectors ? rowSectors - start : 0;
}

void placeNtfsVolume(DriveSettings& record, const NtfsPlacement& placement, std::uint8_t clusterSizeIndex,
                     bool rawAnalysis) {
  // Only these fields are written. reverseMode, fatCopy and the record's other fields keep their
  // values.
  record.rawAnalysisOff = rawAnalysis ? 0 : 1;
  record.overrideFileSystem = 1;
  record.damaged = 1;
  record.fileSystemIndex = ntfsFileSystemIndex;
  record.clusterSizeIndex = clusterSizeIndex;
  record.ntfsStartSector.set(placement.startSector);
  record.ntfsSectorCount.set(placement.sectorCount);
}

std::u16string baseDriveItemText(std::size_t rowNumber, const VolumeRecord& row) {
  std::u16string text = u"(";
  // The digits are ASCII, so widening each char gives the same text.
  for (const char c : std::to_string(rowNumber)) text += static_cast<char16_t>(c);
  text += u") ";
  text += row.displayLabel.get();
  const std::u16string size = rowCapacityText(row);
  if (!size.empty()) text += u" [ " + size + u" ]";
  return text;
}

}  // namespace orvicel
