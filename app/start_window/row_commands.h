// What the start window's commands on a row check before they hand the row
// to another part of the program: whether a row is chosen and can take the
// command, the name an image of it is proposed under, and whether an image
// may be written where the user chose. Pure; the window shows the refusals.
#pragma once

#include <string>
#include <string_view>

#include "app/start_window/drive_tables.h"
#include "disk/mount.h"

namespace orvicel {

enum class RowRefusal {
  none,
  noSelection,   // no row is selected
  wholeDisk,     // the command is for volumes only
  emptyDrive,    // the row has no sectors (a drive without its medium)
};

// Drive settings are kept per volume: a whole disk has none.
RowRefusal driveSettingsRefusal(const VolumeRecord* row);

// Any row with sectors can be imaged, a whole disk included.
RowRefusal imagingRefusal(const VolumeRecord* row);

// The row's volume label (its display label when it has none), safe as a
// file name, with ".img".
std::u16string proposedImageName(const VolumeRecord& row);

// An image may not be written to the disk it is read from: not to the row's
// own drive letter, nor to any drive letter on the same physical disk, nor
// over the image file a row comes from. A path whose root names no drive
// letter (a network share) is on no disk of this machine.
bool imageOutputAllowed(const VolumeRecord& row, const DriveTables& tables, std::u16string_view outputPath);

// The mount's view of a row: its disk (none for a drive letter or an
// image), letter, sectors and image file.
VolumeTarget volumeTargetOf(const VolumeRecord& row);

}  // namespace orvicel
