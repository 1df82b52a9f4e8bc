// The start window's "Create image" for a row: opens what the row names as
// a plain range of sectors, checks the image file (not the source, not on
// its disk, an existing file continued or replaced only as the user says,
// enough free space), puts a backup boot sector in place of a partition's
// first sector that nothing recognises, runs the imaging dialog, tells the
// user when the job failed, and closes the source again (whoever explores
// next mounts it).
#pragma once

#include <windows.h>

#include <string_view>

#include "disk/source_with_volume.h"
#include "disk/volume_record.h"

namespace orvicel::win32 {

void createImage(HWND owner, SourceWithVolume& disk, const VolumeRecord& row, std::u16string_view imagePath);

}  // namespace orvicel::win32
