// orvicel-driver carve <image> <folder> [--start S] [--sectors N]: runs the
// carving engine over every sector of the volume or raw image region (no
// file system needed) and saves every item of the RAW list into the folder
// as it is listed (writer threads, a subfolder each), one JSON line per
// item: type (its extension), sector, size, status, name, and the file
// written, relative to the folder (items of the same found name are
// numbered).
#pragma once

#include <string_view>

#include "app/startup/program_wiring.h"
#include "disk/mounted_volume.h"
#include "tests/driver/carved_item_writers.h"

namespace orvicel::test {

// Carves the mounted volume (whatever file system it holds, if any) into
// `outputFolder`; `openVolume` mounts it again for each writer. 0 when
// every sector was read and every item saved, else 1.
int carveVolume(const ProgramWiring& wiring, MountedVolume& volume, const VolumeOpener& openVolume,
                std::string_view outputFolder);

}  // namespace orvicel::test
