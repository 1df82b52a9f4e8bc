// What the read-error and device-wait dialogs ask of the explorer: whether
// its deep scan runs, its own pause command for ERRDLG's Exit, the stop of
// everything after a Yes to the wait's question, and the drive line they
// show. Asked from reading threads as well: the answers come from the scan
// control's atomics and from texts fixed when the explorer opens.
#pragma once

#include <windows.h>

#include <string>

#include "app/read_errors/win32/read_error_host.h"
#include "scan/scan_control.h"

namespace orvicel::win32 {

class ExplorerReadErrorHost final : public ReadErrorHost {
 public:
  // volumeName: the tree's root text; driveName: the physical drive's name
  // (empty for an image or a drive letter); partition: the volume is a
  // partition of that drive, not the whole of it.
  ExplorerReadErrorHost(ScanControl& control, std::u16string volumeName, std::u16string driveName, bool partition);

  // The explorer whose pause command Exit gives.
  void attach(HWND window) { window_ = window; }

  bool scanRunning() override;
  bool scanPauseRequested() override;
  void pauseScan() override;
  void stopPartitionSearch() override {}
  void abortAll() override;
  std::u16string driveLine() override;
  std::u16string driveName() override { return driveName_; }

 private:
  ScanControl& control_;
  const std::u16string volumeName_;
  const std::u16string driveName_;
  const bool partition_;
  HWND window_ = nullptr;
};

}  // namespace orvicel::win32
