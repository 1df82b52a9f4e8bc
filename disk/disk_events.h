// What a source and its mount tell the program: which sector failed, that
// the device went away, what the mount found. This layer has no windows of
// its own and does not name them: the UI implements DiskEvents, decides
// which window shows each event and posts it there; tests plug in
// recorders.
//
// Most calls arrive while the calling reader holds deviceLock, so an
// implementation must return at once: it posts, it never sends a message to
// a window, shows a message box or waits for the user. Answers travel the
// other way, through the source's flags (cancelDeviceWait, abortDeviceWait,
// setSkipReadErrors, setStopAll), which the reader polls.
#pragma once

#include <cstdint>
#include <string_view>

#include "disk/fs_kind.h"

namespace orvicel {

class ReadErrorState;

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
  imageTooSmall,      // the image holds not one whole sector, the image path as caption
  startBeyondImage,   // the volume's first sector lies beyond the image's end
  noFileSystem,       // nothing recognised: the source is a plain cluster space
  mftFromMirror,      // NTFS: $MFT's own record was unusable, its mirror's copy was used
  noMftRecord,        // NTFS: neither copy of $MFT's record is usable; only a search finds the records
};

enum class DiskAllocationFailure : std::uint8_t {
  sectorBuffers,  // the work buffers at start-up or their resizing
  volumeTables,   // the FAT, bitmap or map of a mount
};

class DiskEvents {
 public:
  virtual ~DiskEvents() = default;

  // --- From the sector reader, with deviceLock held: post, never block. ---

  // A sector stayed unreadable and was zero-filled; the report is already
  // counted in the source's error state, which also carries the user's
  // switches and the once-per-mount claim of the many-errors warning. Which
  // window shows it is the UI's choice.
  virtual void sectorUnreadable(const ReadErrorReport&, ReadErrorState&) {}
  // A sector failed while an imaging job runs: the job takes it as its
  // current sector and refreshes its progress. Returns false when the job
  // has been aborted, which ends the read.
  virtual bool imagingSectorFailed(std::uint64_t /*relativeSector*/) { return true; }

  // The device went away: show the waiting dialog (with the drive's name
  // when asked), then hide it when the wait ends. The dialog's Cancel and
  // the question behind it are the UI's own; a Yes calls the source's cancelDeviceWait().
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

}  // namespace orvicel
