/*
 * Ties a reading window's read-error and device-wait dialogs to the lifetime of that window. The
 * constructor installs the window's host when one is given, creates both dialogs and marks the
 * window as on screen. The destructor takes these back in reverse order, restoring the host that
 * was in place before.
 */
#include "app/read_errors/win32/reading_window_dialogs.h"

#include "app/read_errors/win32/read_error_dialogs.h"
#include "app/read_errors/win32/read_error_host.h"
#include "disk/disk_source.h"

namespace orvicel::win32 {

ReadingWindowDialogs::ReadingWindowDialogs(HINSTANCE instance, HWND owner, ReadErrorWindow window, ReadErrorHost* host)
    : window_(window), previousHost_(&readErrorHost()), hostInstalled_(host != nullptr) {
  // The dialog asks the host whether Exit applies as it is made.
  if (hostInstalled_) setReadErrorHost(host);
  readError_ = createReadErrorDialog(instance, owner, window);
  deviceWait_ = createDiskDisconnectDialog(instance, owner);
  setReadErrorWindowVisible(window_, true);
}

ReadingWindowDialogs::~ReadingWindowDialogs() {
  // Readers stop choosing this window before its dialogs go.
  setReadErrorWindowVisible(window_, false);
  if (readError_ != nullptr) DestroyWindow(readError_);
  if (deviceWait_ != nullptr) DestroyWindow(deviceWait_);
  // Restored only when this object replaced the host, so a window without a host of its own leaves
  // another window's host installed.
  if (hostInstalled_) setReadErrorHost(previousHost_);
}

bool ReadingWindowDialogs::keepOpenForDeviceWait() const {
  DiskSource& source = readErrorSource();
  if (!source.waitingForDevice()) {
    source.abortDeviceWait();
    return false;
  }
  // Sent rather than posted, so the dialog handles its Cancel before this returns; a hidden dialog
  // is left alone, and the window still stays open.
  if (deviceWait_ != nullptr && IsWindowVisible(deviceWait_)) SendMessageW(deviceWait_, WM_COMMAND, IDCANCEL, 0);
  return true;
}

void ReadingWindowDialogs::relocalize() const {
  if (readError_ != nullptr) localizeReadErrorDialog(readError_);
  if (deviceWait_ != nullptr) localizeDiskDisconnectDialog(deviceWait_);
}

}  // namespace orvicel::win32
