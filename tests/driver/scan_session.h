// A deep scan stopped half way, saved as a session file, and continued from
// it in another run of the driver: the session's trailer says which image
// was scanned, where on it the volume lies and where the scan stood; its
// blocks hold the lists, their names and the allocation map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "disk/mounted_volume.h"
#include "scan/deep/deep_scan.h"
#include "scan/exploration.h"
#include "scan/session/session_volume.h"

namespace orvicel::test {

struct ScanSession {
  std::u16string image;
  std::optional<SessionVolumePlace> place;  // where the volume lies on the image
  DeepScanPosition position;
  bool finished = false;
};

// Writes the exploration's lists and map, the volume's identity and the
// scan's position; false when the file could not be written whole.
bool saveScanSession(const std::u16string& path, const ScanSession& session, const MountedVolume& volume,
                     const Exploration& exploration);

// The image, place and position a session file names; none for a file
// that is no session or is damaged.
std::optional<ScanSession> readScanSession(const std::u16string& path);

struct LoadedScanSession {
  std::optional<ScanSession> session;  // none: refused, see why
  std::string why;
  // Loaded, but name streams of so many lists were damaged: some records
  // have no names or wrong ones.
  std::uint32_t damagedNameStreams = 0;
};

// Replaces the exploration's lists (and the volume's map, when it has the
// size saved) by the session's, and its counters by the saved ones, once
// the session has been found to belong to `volume`.
LoadedScanSession loadScanSession(const std::u16string& path, MountedVolume& volume, Exploration& exploration);

}  // namespace orvicel::test
