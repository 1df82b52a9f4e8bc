// What the program takes from a session file's trailer: the source to
// mount again before the lists are loaded, and how the scan goes on once
// they are.
#pragma once

#include <memory>
#include <optional>

#include "app/start_window/drive_tables.h"
#include "app/start_window/saved_disk_lookup.h"
#include "disk/volume_record.h"
#include "scan/deep/deep_scan.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

// The row the start window selects for a session: the volume's record as
// saved (an image's path and place, or a partition of a physical disk), or
// a record of the drive letter when the session kept no record. None when
// the trailer names no source at all.
std::optional<VolumeRecord> sessionSourceRecord(const SessionTrailer& trailer);

// What the session remembers of the physical disk its volume lay on: the
// disk's name and size, its number then, and the volume's drive letter and
// place for the fallback through the letter.
SavedDisk savedDiskOf(const SessionTrailer& trailer);

// The source of sessionSourceRecord as it is connected now: a volume of a
// physical disk is moved onto the disk's present number (found by name and
// size, the user picking among identical disks, else through its letter),
// and a drive letter is taken only while that letter exists. An image is
// taken as saved: its path is checked when it is opened.
struct SessionSourceChoice {
  SavedDiskOutcome outcome = SavedDiskOutcome::missing;
  VolumeRecord record;  // when found
};
SessionSourceChoice chooseSessionSource(const VolumeRecord& saved, const SessionTrailer& trailer,
                                        const DriveTables& tables, const IdenticalDiskChooser& choose);

// How the refusal names what is missing: the image's path, else the disk's
// name, else the drive letter.
std::u16string sessionSourceName(const SessionTrailer& trailer);

// How the explorer goes on with a loaded session's scan.
struct SessionScanResume {
  DeepScanPosition position;
  bool paused = false;    // the user had paused it: it waits paused
  bool finished = false;  // it had walked everything: no scan starts
  // The load copy, for the explorer's navigation state it keeps.
  std::shared_ptr<const SessionTrailer> trailer;
};
SessionScanResume sessionScanResume(const SessionTrailer& trailer);

}  // namespace orvicel
