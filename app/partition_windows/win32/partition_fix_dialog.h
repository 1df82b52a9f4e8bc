// PARTITIONFIXDLG, the repair of a disk whose partitions a search found
// but whose tables no longer describe them: the found volumes, the plan a
// line per write (or why there is none), and where the automatic backup
// goes. Details edits the plan (FIXDETAILS); Make Backup saves the sectors
// the plan would change into a backup file of the user's choice; Restore
// asks for the user's word, saves the automatic backup off the disk and
// only then writes, and says how it went (the first failed sector, or the
// backup's name). Create image (a row's menu) images a found volume.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "disk/volume_record.h"

namespace orvicel::win32 {

struct PartitionFixRequest {
  // The whole disk as a start-window row: an image by its path or a
  // physical disk by its number.
  VolumeRecord disk{};
  // How backup files name the disk: the image's full path, or the disk's name.
  std::u16string diskName;
  std::span<const VolumeRecord> found;
  // Where automatic backups go (with its separator); never the disk repaired.
  std::u16string backupFolder;
  // The file Make Backup writes, proposed `proposed`; none when the user
  // cancelled.
  std::function<std::optional<std::u16string>(HWND owner, std::u16string_view proposed)> chooseBackupFile;
  // Images a found volume (as a row of the disk); empty: the item is greyed.
  std::function<void(HWND owner, const VolumeRecord& volume)> createImage;
};

void runPartitionFixDialog(HINSTANCE instance, HWND owner, const PartitionFixRequest& request);

// The save dialog for a backup file, which never offers to replace one.
std::optional<std::u16string> askBackupFile(HWND owner, std::u16string_view proposed);

}  // namespace orvicel::win32
