// Loading a session into an exploration: the trailer is read and checked,
// against itself and against the volume it is to be continued on, before
// anything is touched; only then are the exploration's lists made afresh
// and filled from the file, its counters set from the trailer and, on
// NTFS, its folder index rebuilt from the loaded EntryList, so folders
// list and files recover as after the MFT pass.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "scan/deep/deep_scan.h"
#include "scan/exploration.h"
#include "scan/session/session_file.h"
#include "scan/session/session_volume.h"

namespace orvicel {

enum class SessionRestoreResult : std::uint8_t {
  restored,
  cannotOpen,    // the file could not be opened or read
  notASession,   // too short, foreign, or a trailer field out of bounds: nothing was touched
  otherVolume,   // a sound session of another volume (see volumeProblem): nothing was touched
  damagedList,   // a list block failed once the lists had been replaced: they are unusable
  noListMemory,  // the fresh lists could not be made
};

struct SessionRestore {
  SessionRestoreResult result = SessionRestoreResult::cannotOpen;
  SessionTrailerProblem trailerProblem = SessionTrailerProblem::none;  // with notASession
  SessionVolumeProblem volumeProblem = SessionVolumeProblem::none;     // with otherVolume
  SessionLoad load;                                                    // with restored and damagedList
  // The load copy: what the scan continues from. Set with restored.
  std::unique_ptr<SessionTrailer> trailer;
};

// The trailer of the session at `path`, read and checked by itself (the
// start window's look at a file before the volume is mounted: which
// source, which place). No trailer when the file cannot be opened or read.
SessionTrailerRead peekSessionFile(std::u16string_view path);

// The position a loaded trailer says the scan stood at.
DeepScanPosition sessionScanPosition(const SessionTrailer& trailer);
// Mirrors a scan's position and the exploration's counters into a trailer
// about to be saved.
void fillSessionScanState(SessionTrailer& trailer, const DeepScanPosition& position, const ScanControl& control,
                          const FileSystem& fileSystem);

// Reads the session at `path` into the exploration of `volume` (whose
// allocation map receives the saved map when it has the size saved). The
// caller has stopped every scan and listing of the exploration.
SessionRestore restoreSession(std::u16string_view path, MountedVolume& volume, Exploration& exploration,
                              SessionProgress& progress);

}  // namespace orvicel
