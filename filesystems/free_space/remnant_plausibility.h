// An entry found loose in free space, with no folder around it, has only
// its own 32-byte slots to vouch for it, and the data of pictures and
// archives passes the slot checks now and then. Such a find is kept only
// when a file system could have written it: a name it accepts, a size the
// volume (and, on a volume whose allocation is trusted, its free space)
// can hold, and a first cluster inside the volume.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

struct MountedVolume;

struct RemnantBounds {
  std::uint64_t lastCluster = 0;
  std::uint32_t bytesPerCluster = 0;
  // The clusters free on the volume; none when its allocation is damaged
  // and says nothing.
  std::optional<std::uint64_t> freeClusters;
};

RemnantBounds remnantBoundsOf(MountedVolume& volume);

// Why a find is refused; none when it is kept.
enum class RemnantFlaw : std::uint8_t {
  none,
  name,          // empty, "." or "..", or a unit no file system writes into a name
  size,          // more than the volume, or its free space, holds
  firstCluster,  // outside the volume, or none for an entry that holds data
};

RemnantFlaw judgeRemnant(const ScanEntry& record, std::u16string_view name, const RemnantBounds& bounds);

}  // namespace orvicel
