// What the dialog that mounts an NTFS volume from a sector decides: the
// rows it offers, how it reads the two sector fields, the range it accepts
// on the chosen row, and what OK writes into the drive's settings. Sectors
// count from the row's start, in the row's own sector size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "disk/drive_settings.h"
#include "disk/volume_record.h"

namespace orvicel {

// The cluster size the dialog proposes: "4 kB".
inline constexpr std::uint8_t proposedNtfsClusterSizeIndex = 4;

struct NtfsPlacement {
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;
};

// A sector field's text as a number: blank is 0; otherwise decimal digits
// alone, with blanks around them. A sign, any other character or a number
// beyond 64 bits is no sector.
std::optional<std::uint64_t> sectorFieldValue(std::u16string_view text);

// The volume OK places on a row of `rowSectors` sectors: it must end at or
// before the row's end. A count of 0 is the rest of the row. None when a
// field holds no sector or the range leaves the row.
std::optional<NtfsPlacement> ntfsPlacementOnRow(std::u16string_view startText, std::u16string_view countText,
                                                std::uint64_t rowSectors);

// MAX: the sectors from the start field's sector to the row's end; a start
// field that holds no sector counts as 0, one past the end leaves none.
std::uint64_t sectorsToRowEnd(std::u16string_view startText, std::uint64_t rowSectors);

// OK: the drive is mounted as NTFS at the placement, with the cluster size
// chosen, its structures searched for rather than read, and carving by
// content as the check box says.
void placeNtfsVolume(DriveSettings& record, const NtfsPlacement& placement, std::uint8_t clusterSizeIndex,
                     bool rawAnalysis);

// The base drive list's item for a row: "(n) label [ size ]", n counting
// from 1; a row of no size shows no brackets.
std::u16string baseDriveItemText(std::size_t rowNumber, const VolumeRecord& row);

}  // namespace orvicel
