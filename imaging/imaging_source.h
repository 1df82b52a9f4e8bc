// Opening what is imaged: the record's sectors as a plain range, with
// nothing recognised and no tables loaded (the disk may be failing; every
// read it is spared counts), and how many sectors the image will hold.
#pragma once

#include <cstdint>
#include <optional>

#include "disk/mount.h"

namespace orvicel {

struct MountedVolume;

// Mounts the target on the volume's source (closing what was open there).
// The sectors from the target's start to its count, or to the source's end
// when it gives none (cut to that end when it gives more); empty when the
// source did not open or holds nothing there.
std::optional<std::uint64_t> mountForImaging(MountedVolume& volume, VolumeTarget& target);

}  // namespace orvicel
