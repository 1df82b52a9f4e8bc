#include "app/read_errors/read_error_routing.h"

#include "disk/disk_source.h"

namespace orvicel {

void routeReadError(const ReadErrorReport& report, ReadErrorState& errors, ReadErrorWindows& windows) {
  const ReadErrorAudience audience = windows.readErrorAudience();
  auto giveWarning = [&](WarningOwner owner) {
    if (report.errorCount > manyReadErrorsThreshold && !errors.warningGiven() && errors.claimManyErrorsWarning()) {
      windows.showManyReadErrorsWarning(owner);
    }
  };
  if (errors.skipReadErrors() || audience.scanPauseRequested) {
    // The user asked not to see each error, or a scan is pausing: only the
    // warning, once, even when no window is there to own it.
    giveWarning(audience.partitionSearchVisible ? WarningOwner::partitionSearch
                : audience.explorerVisible      ? WarningOwner::explorer
                                                : WarningOwner::desktop);
    return;
  }
  if (audience.startWindowVisible && !errors.stopAll()) {
    // The drive enumeration: errors are shown, the warning is not.
    windows.showReadError(ReadErrorWindow::startWindow, report);
  }
  if (audience.explorerVisible) {
    windows.showReadError(ReadErrorWindow::explorer, report);
    giveWarning(WarningOwner::explorerErrorDialog);
  }
  if (audience.partitionSearchVisible && !audience.partitionSearchStopping) {
    windows.showReadError(ReadErrorWindow::partitionSearch, report);
    giveWarning(WarningOwner::partitionSearchErrorDialog);
  }
}

}  // namespace orvicel
