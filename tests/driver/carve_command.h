// orvicel-driver carve <image> <folder> [--start S] [--sectors N]: runs the
// carving engine over every sector of the volume or raw image region (no
// file system needed) and saves every item of the RAW list into the folder
// as it is listed (writer threads, a subfolder each), one JSON line per
// item: type (its extension), sector, size, status, name, and the file
// written, relative to the folder (items of the same found name are
// numbered). With --reverse [--from S] the units are carved from sector S
// (the last by default) down to 0 in 20 MiB windows, as the reverse RAW
// scan does; --window-sectors N makes the windows smaller, so that a test
// image holds several.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/startup/program_wiring.h"
#include "disk/mounted_volume.h"
#include "tests/driver/carved_item_writers.h"

namespace orvicel::test {

struct CarveDirection {
  bool reverse = false;
  std::optional<std::uint64_t> from;  // the first sector carved in reverse
  std::uint64_t windowSectors = 0;    // 0: 20 MiB
};

// Carves the mounted volume (whatever file system it holds, if any) into
// `outputFolder`; `openVolume` mounts it again for each writer. 0 when
// every sector was read and every item saved, else 1.
int carveVolume(const ProgramWiring& wiring, MountedVolume& volume, const VolumeOpener& openVolume,
                std::string_view outputFolder, const CarveDirection& direction);

}  // namespace orvicel::test
