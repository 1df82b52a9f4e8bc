// The volumes a disk's partition tables describe, each recognised by the
// volume probe, for the drive list: the GPT's, the MBR's primaries and the
// extended partition's logical volumes, or the whole disk when sector 0 is
// a volume's boot sector rather than a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "disk/drives/drive_classification.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {

struct DiskVolumes {
  std::vector<VolumeRecord> volumes;
  bool hasExtended = false;  // the MBR holds an extended partition
};

// At most `room` volumes, in table order, each with its drive's USB and
// flash flags. `imagePath`: the image the disk
// is read from, empty for a drive.
DiskVolumes enumeratePartitions(VolumeProbe& probe, const DriveClass& drive, std::u16string_view imagePath,
                                std::size_t room);

// Gives a listed volume its drive's flags and its image's path.
void markVolumeOrigin(VolumeRecord& record, const DriveClass& drive, std::u16string_view imagePath);

}  // namespace orvicel
