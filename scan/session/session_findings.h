// What a scan session keeps besides the scan itself: the partitions a
// partition search (or an earlier session) found on the disk, the scan
// mode chosen for it and the start window's list of loaded images. A save
// writes them into the trailer; a load gives them back, so the found
// partitions can be offered again and the images listed again. Files
// written before these were kept hold none of them and load as before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/volume_record.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

struct SessionFindings {
  SessionScanMode scanMode = SessionScanMode::deep;
  std::vector<VolumeRecord> foundPartitions;  // at most sessionFoundPartitions are kept
  std::vector<std::u16string> startImages;    // at most sessionStartImages are kept
};

// Cuts what does not fit the trailer's arrays (a path longer than a field
// is cut at the field).
void fillSessionFindings(SessionTrailer& trailer, const SessionFindings& findings);

// From a trailer that passed checkSessionTrailer (its counts fit its arrays).
SessionFindings sessionFindings(const SessionTrailer& trailer);

}  // namespace orvicel
