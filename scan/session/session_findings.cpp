/*
 * Copies session findings into the trailer's fixed arrays and back. Both directions clamp counts
 * to the array sizes, so extra partitions or images are dropped. A count read from a trailer never
 * indexes past its array.
 */
#include "scan/session/session_findings.h"

#include <algorithm>

namespace orvicel {

void fillSessionFindings(SessionTrailer& trailer, const SessionFindings& findings) {
  trailer.scanMode.set(static_cast<std::uint32_t>(findings.scanMode));
  const std::size_t partitions = std::min(findings.foundPartitions.size(), sessionFoundPartitions);
  std::copy_n(findings.foundPartitions.begin(), partitions, trailer.foundPartitions);
  // Slots past the count are reset to default records, so nothing from an earlier fill of the same
  // trailer remains.
  std::fill(trailer.foundPartitions + partitions, trailer.foundPartitions + sessionFoundPartitions, VolumeRecord{});
  trailer.foundPartitionCount.set(static_cast<std::uint32_t>(partitions));
  const std::size_t images = std::min(findings.startImages.size(), sessionStartImages);
  for (std::size_t i = 0; i < sessionStartImages; ++i) {
    // Image slots past the count are set to empty strings for the same reason.
    trailer.startImages[i].set(i < images ? std::u16string_view(findings.startImages[i]) : std::u16string_view{});
  }
  trailer.startImageCount.set(static_cast<std::uint32_t>(images));
}

SessionFindings sessionFindings(const SessionTrailer& trailer) {
  SessionFindings findings;
  findings.scanMode = static_cast<SessionScanMode>(trailer.scanMode.get());
  // The min keeps the copy inside the array even if a stored count exceeds it.
  const std::size_t partitions = std::min<std::size_t>(trailer.foundPartitionCount.get(), sessionFoundPartitions);
  findings.foundPartitions.assign(trailer.foundPartitions, trailer.foundPartitions + partitions);
  const std::size_t images = std::min<std::size_t>(trailer.startImageCount.get(), sessionStartImages);
  for (std::size_t i = 0; i < images; ++i) findings.startImages.push_back(trailer.startImages[i].get());
  return findings;
}

}  // namespace orvicel
