// What the program takes from a session file's trailer: the source to
// mount again before the lists are loaded, and how the scan goes on once
// they are.
#pragma once

#include <memory>
#include <optional>

#include "disk/volume_record.h"
#include "scan/deep/deep_scan.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

// The row the start window selects for a session: the volume's record as
// saved (an image's path and place, or a partition of a physical disk), or
// a record of the drive letter when the session kept no record. None when
// the trailer names no source at all.
std::optional<VolumeRecord> sessionSourceRecord(const SessionTrailer& trailer);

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
