// The windows the explorer keeps beside it: the please-wait window over the
// list while a folder takes long to list, the display filter (which keeps
// its place by the explorer's lower right corner), and the read-error and
// device-wait dialogs of the volume's reads. Made with the explorer's
// window and destroyed with it; used on its thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/display_filter/display_filter_host.h"
#include "app/display_filter/display_filter_value.h"
#include "app/explorer/corner_follow.h"
#include "app/explorer/win32/explorer_read_errors.h"
#include "app/read_errors/win32/reading_window_dialogs.h"

namespace orvicel::win32 {

class ExplorerSideWindows {
 public:
  // volumeName, driveName, partition: what the read-error dialogs name.
  ExplorerSideWindows(ScanControl& control, std::u16string volumeName, std::u16string driveName, bool partition)
      : readErrors_(control, std::move(volumeName), std::move(driveName), partition) {}

  // The read-error and device-wait dialogs, owned by the explorer `window`.
  void createReadingDialogs(HINSTANCE instance, HWND window);
  // The please-wait window over `list`, whose `cancel` stops the listing,
  // and the display filter, which tells `host`.
  void createListingWindows(HINSTANCE instance, HWND window, HWND list, std::function<void()> cancel,
                            DisplayFilterHost& host, bool ntfsVolume);
  void destroy();
  void relocalize() const;
  // The explorer moved or was resized: the display filter follows it.
  void explorerMoved(HWND window);

  void showPleaseWait() const;
  void hidePleaseWait() const;
  void showListingPercent(std::uint32_t percent) const;

  // The display filter shown or hidden, the explorer's menu item following.
  void toggleDisplayFilter(HWND window) const;
  bool displayFilterShown() const;
  void enableDisplayFilter(bool enabled) const;
  // The filter's boxes as they are now.
  DisplayFilterValue displayFilterValue() const;

  // Whether the explorer stays when asked to close: a reader waits for a
  // vanished device (the user is asked whether to stop it).
  bool keepOpenForDeviceWait() const { return readingDialogs_ && readingDialogs_->keepOpenForDeviceWait(); }

  // For the message loop's dialog keys; null while not made.
  const HWND& pleaseWait() const { return pleaseWait_; }
  const HWND& displayFilter() const { return displayFilter_; }
  const HWND& readErrorDialog() const { return readErrorDialog_; }
  const HWND& deviceWaitDialog() const { return deviceWaitDialog_; }

 private:
  ExplorerReadErrorHost readErrors_;
  std::optional<ReadingWindowDialogs> readingDialogs_;
  HWND readErrorDialog_ = nullptr;
  HWND deviceWaitDialog_ = nullptr;
  HWND pleaseWait_ = nullptr;
  HWND displayFilter_ = nullptr;
  CornerFollow popupsFollow_;
};

}  // namespace orvicel::win32
