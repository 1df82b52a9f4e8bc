// Nothing the program writes may land on the drive it recovers from. Once a
// drive letter is explored, a settings or temporary folder on it is given up
// for the rest of the run (the user is told), so neither the configuration
// written at exit nor a temporary file overwrites what is being recovered.
#pragma once

#include <string_view>

#include "disk/volume_record.h"

namespace orvicel {

struct FoldersOnExploredDrive {
  bool settings = false;
  bool temporary = false;
};

// Which of the two folders lie on the explored drive. An image is no
// drive; a row without a letter names none; an empty folder, a UNC path or
// a relative one lies on no drive letter.
FoldersOnExploredDrive foldersOnExploredDrive(const VolumeRecord* explored, std::u16string_view settingsFolder,
                                              std::u16string_view temporaryFolder);

}  // namespace orvicel
