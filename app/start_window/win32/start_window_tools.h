// The parts of the program the start window hands a row or a file to. Each
// is filled by the part that owns it; one left empty greys its menu items
// (or its icon), and its command does nothing.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "app/config/config_file.h"
#include "app/start_window/drive_enumeration.h"
#include "app/start_window/drive_tables.h"
#include "app/startup/outer_loop.h"

namespace orvicel::win32 {

struct StartWindowTools {
  // The configuration folders dialog.
  std::function<void(HWND owner)> configureFolders;
  // The drive settings dialog for a volume row; true when the user chose
  // to explore the volume with the settings made.
  std::function<bool(HWND owner, const VolumeRecord& row)> driveSettings;
  // The imaging dialog: copies the row's sectors into the file at the path,
  // which the window has checked is not on the disk being imaged.
  std::function<void(HWND owner, const VolumeRecord& row, std::u16string_view imagePath)> createImage;
  // The dialog that mounts an NTFS volume from a sector the user gives on a
  // listed drive, the selected row (may be null) proposed; the row to
  // explore, or null when the user cancelled.
  std::function<const VolumeRecord*(HWND owner, const DriveTables& tables, const VolumeRecord* selected)>
      mountNtfsFromSector;
  // The partition repair of a disk whose listing found what its tables no
  // longer describe: the volume the user opened there (explored next), or
  // null.
  std::function<const VolumeRecord*(HWND owner, const RepairOffer& offer, OuterLoopState& loop)> repairDisk;
  // Writes a partition backup file back to the disk it names, once its
  // header is checked and the user confirmed that disk; it says how it went.
  std::function<void(HWND owner, std::u16string_view backupPath)> restoreBackup;
  // Examines a scan or partition session file and prepares the loop to
  // explore it (the source it names in loop.selected, sessionLoadPending
  // set); false, with sessionLoadPending cleared, when it will not load.
  std::function<bool(HWND owner, std::u16string_view sessionPath, OuterLoopState& loop)> loadSession;
  // Opens a web page or a shell folder as the user's shell does (the help,
  // the review page, the Recycle Bin).
  std::function<void(HWND owner, std::u16string_view target)> openWithShell;
  // The addresses of the help and review pages.
  WebPages webPages;
  // The About box.
  std::function<void(HWND owner)> showAbout;
  // Offers the newer version the update check found; true when the user
  // took it and the program is to end.
  std::function<bool(HWND owner)> offerUpdate;
};

// The online help page in the user's browser (F1, the Help icon); nothing
// without a shell opener.
inline void openOnlineHelp(HWND owner, const StartWindowTools& tools) {
  if (tools.openWithShell) tools.openWithShell(owner, tools.webPages.help);
}

}  // namespace orvicel::win32
