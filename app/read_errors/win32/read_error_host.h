// The windows around the read-error dialogs: the start window, the explorer
// and the partition search. They own the state these dialogs consult (is a
// scan running, which window is on screen) and the actions their buttons
// start; they publish it here, and the dialogs and the disk layer's event
// sink read it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "app/read_errors/read_error_routing.h"

namespace orvicel {
class DiskSource;
}  // namespace orvicel

namespace orvicel::win32 {

class ReadErrorHost {
 public:
  virtual ~ReadErrorHost() = default;
  // Asked from reading threads as well: answer from atomics.
  virtual bool scanRunning() = 0;
  virtual bool scanPauseRequested() = 0;
  // Exit while a scan runs: the explorer's own pause command.
  virtual void pauseScan() = 0;
  // Exit during a partition search: its stop flag; its buttons go grey.
  virtual void stopPartitionSearch() = 0;
  // Yes to "stop the whole process?" while a device is awaited: abort the
  // scan, end the MFT reading with what it has, stop the partition search.
  virtual void abortAll() = 0;
  // The drive line of the read-error dialog ("HDD1: name - size" or the
  // explored volume's line) and the drive name of the device-wait dialog.
  virtual std::u16string driveLine() = 0;
  virtual std::u16string driveName() = 0;
};

// The source whose reads the dialogs report and whose switches their
// buttons set (installWindowDiskEvents sets it). Without one it is a
// source that never opened: no reads, no waits, nothing to report.
void setReadErrorSource(DiskSource* source);
DiskSource& readErrorSource();
// The source set last; null when none.
DiskSource* servedReadErrorSource();

// "HDD<n>: <name> - <size>" of the served source, the drive named as given.
std::u16string servedSourceDriveLine(std::u16string_view driveName);

// Installs the program's host; null restores the one that only knows the
// opened source (no scans, no searches).
void setReadErrorHost(ReadErrorHost* host);
ReadErrorHost& readErrorHost();

// The windows say when they are on screen and when the search is stopping.
void setReadErrorWindowVisible(ReadErrorWindow window, bool visible);
bool readErrorWindowVisible(ReadErrorWindow window);
void setPartitionSearchStopping(bool stopping);
bool partitionSearchStopping();

}  // namespace orvicel::win32
