// Which window learns of an unreadable sector. The sector reader only says
// that a sector failed; this decides, from what is on screen, which
// read-error dialogs show it and who owns the many-errors warning. Portable,
// so that the rule is tested natively; the Win32 side supplies the windows.
#pragma once

#include <cstdint>

#include "disk/disk_events.h"

namespace orvicel {

class ReadErrorState;

// The windows that own a read-error dialog of their own.
enum class ReadErrorWindow : std::uint8_t {
  startWindow,
  explorer,
  partitionSearch,
};

// Who owns the many-errors warning box.
enum class WarningOwner : std::uint8_t {
  desktop,                      // no window of ours is visible
  explorer,
  partitionSearch,
  explorerErrorDialog,          // the explorer's read-error dialog
  partitionSearchErrorDialog,   // the partition search's read-error dialog
};

// What the windows show at this moment.
struct ReadErrorAudience {
  bool startWindowVisible = false;
  bool explorerVisible = false;
  bool partitionSearchVisible = false;
  bool partitionSearchStopping = false;  // its stop flag is set
  bool scanPauseRequested = false;
};

// The windows as the rule sees them. Called while a reader holds the
// source's deviceLock: answer from state kept aside (atomics) and post,
// never call a window synchronously.
class ReadErrorWindows {
 public:
  virtual ~ReadErrorWindows() = default;
  virtual ReadErrorAudience readErrorAudience() = 0;
  // Fill and show the read-error dialog of one window.
  virtual void showReadError(ReadErrorWindow window, const ReadErrorReport& report) = 0;
  // Show the many-errors warning; it goes out at most once per mount.
  virtual void showManyReadErrorsWarning(WarningOwner owner) = 0;
};

// The unreadable sectors of a mount after which the warning comes.
inline constexpr std::uint64_t manyReadErrorsThreshold = 20;

// Tells the windows of one more unreadable sector (already counted in
// `errors`) and gives the many-errors warning when it is due.
void routeReadError(const ReadErrorReport& report, ReadErrorState& errors, ReadErrorWindows& windows);

}  // namespace orvicel
