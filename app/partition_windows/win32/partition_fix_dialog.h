// PARTITIONFIXDLG, the repair of a disk whose partitions a search found
// but whose tables no longer describe them: the found volumes, the plan a
// line per write (or why there is none), and where the automatic backup
// goes. Details edits the plan (FIXDETAILS); Make Backup saves the sectors
// the plan would change into a backup file of the user's choice; Restore
// asks for the user's word, saves the automatic backup off the disk and
// only then writes, and says how it went (the first failed sector, or the
// backup's name). Open (a double click, or Open in a row's menu) explores
// a found volume at once, with the drive settings Settings gave it; Create
// image (a row's menu) images it.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/partition_windows/win32/found_partitions_dialog.h"
#include "disk/volume_record.h"

namespace orvicel::win32 {

struct PartitionFixRequest {
  // The whole disk as a start-window row: an image by its path or a
  // physical disk by its number.
  VolumeRecord disk{};
  // How backup files name the disk: the image's full path, or the disk's name.
  std::u16string diskName;
  std::span<const VolumeRecord> found;
  // The header of the disk's group ("Image: name" or the disk's line).
  std::optional<std::u16string> groupHeader;
  // Where automatic backups go (with its separator); never the disk
  // repaired. Made when the window opens; empty: none, and nothing is
  // written.
  std::u16string backupFolder;
  // The file Make Backup writes, proposed `proposed`; none when the user
  // cancelled.
  std::function<std::optional<std::u16string>(HWND owner, std::u16string_view proposed)> chooseBackupFile;
  // Images a found volume (as a row of the disk); empty: the item is greyed.
  std::function<void(HWND owner, const VolumeRecord& volume)> createImage;
};

// The volume the user chose to open, with its settings; none when the
// window was closed.
std::optional<FoundPartitionsChoice> runPartitionFixDialog(HINSTANCE instance, HWND owner,
                                                           const PartitionFixRequest& request);

// The save dialog for a backup file, which never offers to replace one.
std::optional<std::u16string> askBackupFile(HWND owner, std::u16string_view proposed);

}  // namespace orvicel::win32
