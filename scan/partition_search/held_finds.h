// The finds a continued search holds come from a partition session file,
// which may be damaged or be of a disk changed since. Before the search
// goes on, each is looked for again as the search finds volumes: probed
// at its start (through its own boot sector, a backup copy or its MFT), or
// through the copy of an NTFS boot sector in its last sector, it must come
// out with the same file system, start and size, and its structures are
// checked again. What does not is dropped, and counted.
#pragma once

#include <optional>

#include "disk/volume_record.h"
#include "filesystems/recognition/probe_volume.h"

namespace orvicel {

// The find as the disk shows it now, or nothing.
std::optional<VolumeRecord> confirmHeldFind(VolumeProbe& probe, const VolumeRecord& held);

}  // namespace orvicel
