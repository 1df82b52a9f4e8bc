/*
 * Implements the explorer's ReadErrorHost. The scan state is read from the shared ScanControl
 * atomics, pause and abort act on the window and the control, and the drive line is built from
 * names fixed at construction.
 */
#include "app/explorer/win32/explorer_read_errors.h"

#include <utility>

#include "app/read_errors/read_error_rules.h"
#include "disk/disk_source.h"
#include "resources/dialogs/explorer_ids.h"

namespace orvicel::win32 {

ExplorerReadErrorHost::ExplorerReadErrorHost(ScanControl& control, std::u16string volumeName, std::u16string driveName,
                                             bool partition)
    : control_(control), volumeName_(std::move(volumeName)), driveName_(std::move(driveName)), partition_(partition) {}

bool ExplorerReadErrorHost::scanRunning() { return control_.scanRunning.load(); }

bool ExplorerReadErrorHost::scanPauseRequested() { return control_.pauseRequested.load(); }

// The same command as F10, so that the menu item and the title follow.
void ExplorerReadErrorHost::pauseScan() {
  if (window_ != nullptr) PostMessageW(window_, WM_COMMAND, CMD_DEEP_SCAN, 0);
}

void ExplorerReadErrorHost::abortAll() {
  control_.mftExploreNow.store(true);
  control_.abortEverything();
}

std::u16string ExplorerReadErrorHost::driveLine() {
  // A partition of a named physical drive gets the volume line with the disk index from
  // readErrorSource(); a whole drive, an image or a drive letter gets the served source's line.
  if (partition_ && !driveName_.empty()) {
    return exploredVolumeLine(volumeName_, readErrorSource().diskSourceInfo().diskIndex, driveName_);
  }
  return servedSourceDriveLine(driveName_);
}

}  // namespace orvicel::win32
