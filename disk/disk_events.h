// How the disk layer talks to the windows. This layer has no windows of its
// own: the Win32 side implements DiskEvents and turns each call into a posted
// message for the read-error dialog, the device-wait dialog or a message
// box; tests plug in recorders.
//
// Most calls arrive while the calling reader holds deviceLock, so an
// implementation must return at once: it posts, it never sends a message to
// a window, shows a message box or waits for the user. Answers travel the
// other way, through the flags of disk_source.h (cancelDeviceWait,
// abortDeviceWait, setSkipReadErrors, setStopAll), which the reader polls.
#pragma once

#include <cstdint>
#include <string_view>

#include "disk/fs_kind.h"

namespace orvicel {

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

// What the windows show at this moment. The Win32 side answers from state
// it keeps itself (atomics), without calling a window.
struct ReadErrorAudience {
  bool startWindowVisible = false;
  bool explorerVisible = false;
  bool partitionSearchVisible = false;
  bool partitionSearchStopping = false;  // its stop flag is set
  bool scanPauseRequested = false;
};

struct ReadErrorReport {
  std::uint64_t sector = 0;   // relative to the partition base
  std::uint64_t cluster = 0;  // equals sector when no cluster applies
  std::uint64_t errorCount = 0;
  std::uint32_t systemError = 0;
};

enum class MountMessage : std::uint8_t {
  cannotOpenImage,    // "Can't open image file!", the image path as caption
  cannotOpenDrive,    // "Can't open this drive! Check rights ..."
  cannotLocateFat16,  // "Sorry, can't localize FAT16 file system."
  cannotLocateFat32,  // "Sorry, can't localize FAT32 file system."
};

enum class DiskAllocationFailure : std::uint8_t {
  sectorBuffers,  // the work buffers at start-up or their resizing
  volumeTables,   // the FAT, bitmap or map of a mount
};

class DiskEvents {
 public:
  virtual ~DiskEvents() = default;

  // --- From the sector reader, with deviceLock held: post, never block. ---

  virtual ReadErrorAudience readErrorAudience() { return {}; }
  // Fill and show the read-error dialog of one window.
  virtual void showReadError(ReadErrorWindow, const ReadErrorReport&) {}
  // Show the many-errors warning; the reader gives it at most once per mount.
  virtual void showManyReadErrorsWarning(WarningOwner) {}
  // A sector failed while an imaging job runs: the job takes it as its
  // current sector and refreshes its progress. Returns false when the job
  // has been aborted, which ends the read.
  virtual bool imagingSectorFailed(std::uint64_t /*relativeSector*/) { return true; }

  // The device went away: show the waiting dialog (with the drive's name
  // when asked), then hide it when the wait ends. The dialog's Cancel and
  // the question behind it are the UI's own; a Yes calls cancelDeviceWait().
  virtual void deviceWaitStarted(bool /*showDriveName*/) {}
  virtual void deviceWaitEnded(bool /*deviceBack*/) {}
  // Called between reopening attempts on the waiting thread. A wait on the
  // thread that owns the dialogs dispatches their messages here, so that
  // Cancel still works.
  virtual void deviceWaitPoll() {}

  // --- From the mount (main or start-window threads, no lock held). ---

  virtual void mountMessage(MountMessage, std::u16string_view /*path*/) {}
  // A new mount begins: the free-space scan's cluster counter restarts.
  virtual void mountStarting() {}
  // The volume came from a backup boot sector or a structure search: its
  // existing files are what the user wants to see first.
  virtual void showExistingEntries() {}
  // Detection turns the recovery's blocking of duplicates off, and on for
  // NTFS.
  virtual void setDuplicateBlocking(bool) {}
  // The mount succeeded; state tied to the old volume (the content search's
  // matcher) starts afresh.
  virtual void volumeMounted(FsKind) {}

  virtual void allocationFailed(DiskAllocationFailure) {}
};

// Installs the process's sink (null: events are dropped); returns the one it
// replaces. Install before any reader runs.
DiskEvents* setDiskEvents(DiskEvents* events);
DiskEvents& diskEvents();

}  // namespace orvicel
