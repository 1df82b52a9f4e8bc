// A deep scan stopped half way, saved as a session file, and continued from
// it in another run of the driver: the session's trailer says which image
// was scanned and where the scan stood; its blocks hold the lists, their
// names and the allocation map.
#pragma once

#include <optional>
#include <string>

#include "disk/mounted_volume.h"
#include "scan/deep/deep_scan.h"
#include "scan/exploration.h"

namespace orvicel::test {

struct ScanSession {
  std::u16string image;
  DeepScanPosition position;
  bool finished = false;
};

// Writes the exploration's lists and map and the scan's position; false
// when the file could not be written whole.
bool saveScanSession(const std::u16string& path, const ScanSession& session, const MountedVolume& volume,
                     const Exploration& exploration);

// The image and position a session file names; none for a file that is no
// session or is damaged.
std::optional<ScanSession> readScanSession(const std::u16string& path);

// Replaces the exploration's lists (and the volume's map, when it has the
// size saved) by the session's, and its counters by the saved ones; answers
// where the scan stood, or none when the session cannot be loaded.
std::optional<ScanSession> loadScanSession(const std::u16string& path, MountedVolume& volume, Exploration& exploration);

}  // namespace orvicel::test
