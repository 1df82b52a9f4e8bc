// The two modeless dialogs of the sector reader: ERRDLG, which reports
// unreadable sectors while a window reads (its warning icon blinking), and
// DISKDISCONNECTDLG, shown while a reader waits for a device that went
// away. Each reading window makes its own ERRDLG; the device-wait dialog
// made last is the one shown. The disk layer reaches both through the
// event sink (installWindowDiskEvents), never directly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "app/controls/read_errors/read_error_routing.h"
#include "disk/disk_source.h"

namespace orvicel::win32 {

// Hidden until a read fails. `systemError` is the error shown at first.
HWND createReadErrorDialog(HINSTANCE instance, HWND owner, ReadErrorWindow window, std::uint32_t systemError = 0);
HWND createDiskDisconnectDialog(HINSTANCE instance, HWND owner);

// The current language's texts; outside the explorer ERRDLG's Exit reads
// "Break".
void localizeReadErrorDialog(HWND dialog);
void localizeDiskDisconnectDialog(HWND dialog);

// The current dialogs (null while none exists).
HWND readErrorDialog(ReadErrorWindow window);
HWND diskDisconnectDialog();

INT_PTR CALLBACK readErrorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CALLBACK readErrorBlinkTimerProc(HWND dialog, UINT message, UINT_PTR timer, DWORD time);
INT_PTR CALLBACK diskDisconnectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the program's windows the audience of the source's events: every
// read event becomes a posted message to these dialogs, which act on that
// source's switches; what its mount tells is shown in a message box on the
// mounting thread, and the recovery's blocking of duplicates (when given)
// follows the file system each mount finds. Null takes the events away
// from the source it was given before.
void installWindowDiskEvents(DiskSource* source, bool* recoveryBlocksDuplicates = nullptr);

// The events of one more source for the life of the object (the drive
// enumeration's, beside the program's one source): the same dialogs show
// its read events and, once it reported, act on that source; its mounts
// tell nothing. Its former sink comes
// back at the end, and the dialogs serve their former source again.
class ScopedWindowDiskEvents {
 public:
  explicit ScopedWindowDiskEvents(DiskSource& source);
  ~ScopedWindowDiskEvents();
  ScopedWindowDiskEvents(const ScopedWindowDiskEvents&) = delete;
  ScopedWindowDiskEvents& operator=(const ScopedWindowDiskEvents&) = delete;

 private:
  struct Sink;
  DiskSource& source_;
  std::unique_ptr<Sink> sink_;
  DiskSource* previousServed_;
  DiskEvents* previousEvents_ = nullptr;
};

}  // namespace orvicel::win32
