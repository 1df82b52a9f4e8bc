// The driver's deep scan: what the explorer's "scan free region" does, run
// to its end over the mounted volume. The family of its file system looks
// in every run of free clusters for lost folders, stray entries and MFT
// records; the carving engine finds files by their content in the same
// runs. Everything lands in the exploration's lists, which the driver then
// recovers like the rest of the volume.
#pragma once

#include "app/startup/program_wiring.h"
#include "disk/mounted_volume.h"
#include "filesystems/listing/entry_checks.h"
#include "scan/exploration.h"

namespace orvicel::test {

// False when the volume's file system has no deep scan here or the scan
// was not finished.
bool deepScanVolume(const ProgramWiring& wiring, MountedVolume& volume, Exploration& exploration, EntryChecks& checks);

}  // namespace orvicel::test
