#include "carving/checkers/checker_run.h"

#include <algorithm>

#include "core/allocation_map.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "filesystems/file_system/file_system.h"

namespace orvicel {
namespace {

std::span<const std::uint8_t> bytesOf(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// `count` sectors from the one `sectorInFile` sectors into the contiguous
// file that starts at `cluster`; false when they are not all read.
bool readFileSectors(const MountedVolume& volume, std::uint32_t cluster, std::uint64_t sectorInFile,
                     std::span<std::byte> buffer, std::uint32_t count) {
  const auto first = clusterToSector(volume, cluster);
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (!first || sectorBytes == 0 || buffer.size() < std::size_t{sectorBytes} * count) return false;
  if (sectorInFile > ~std::uint64_t{0} - *first) return false;
  return volume.source->readSectors(*first + sectorInFile, buffer, count) == ReadOutcome::read;
}

// The bytes a CD image's volume descriptor lies in, when the file is
// contiguous: whatever the cluster size, the sector 32 KiB into the file.
std::span<const std::uint8_t> isoDescriptorSector(const MountedVolume& volume, std::uint32_t cluster,
                                                  std::span<std::byte> buffer) {
  const std::uint32_t sectorBytes = volume.source->sourceBytesPerSector();
  if (sectorBytes == 0 || !readFileSectors(volume, cluster, isoDescriptorOffset / sectorBytes, buffer, 1)) return {};
  return bytesOf(buffer.first(sectorBytes));
}

// Every cluster of the contiguous file but its last gets "end confirmed",
// and always the first.
void markConfirmedFile(MountedVolume& volume, std::uint32_t cluster, std::uint64_t size) {
  if (volume.bytesPerCluster == 0) return;
  const std::uint64_t clusters = (size + volume.bytesPerCluster - 1) / volume.bytesPerCluster;
  const std::uint64_t marked = clusters >= 2 ? clusters - 1 : 1;
  const std::uint64_t last = std::min(std::uint64_t{cluster} + marked - 1, volume.lastCluster);
  for (std::uint64_t c = cluster; c <= last; ++c) allocMapMark(volume.allocationMap, c, clusterEndConfirmed);
}

// Whether the contiguous file's last bytes carry the checker's end pattern.
// A file within the first sector is judged on the bytes at hand; a longer
// one reads the two sectors that hold its end.
bool endVerified(const MountedVolume& volume, std::uint32_t cluster, std::uint64_t size, std::span<std::byte> buffer,
                 EndPattern pattern) {
  const std::uint32_t unit = volume.source->sourceBytesPerSector();
  if (size == 0 || unit == 0) return false;
  if (size <= unit) return endPatternHolds(pattern, bytesOf(buffer), static_cast<std::size_t>(size));
  if (!readFileSectors(volume, cluster, size / unit - 1, buffer, 2)) return false;
  return endPatternHolds(pattern, bytesOf(buffer.first(2 * std::size_t{unit})), unit + static_cast<std::size_t>(size % unit));
}

}  // namespace

bool runContentChecker(MountedVolume& volume, std::uint32_t cluster, ScanEntry& entry, std::span<std::byte> buffer,
                       const ContentChecker& checker) {
  if (volume.source == nullptr) return false;
  // The caller read one cluster: what the buffer holds past it is left from
  // earlier reads and no part of this file.
  const std::size_t clusterBytes = std::min<std::size_t>(buffer.size(), volume.bytesPerCluster);
  const std::span<const std::uint8_t> head = checker.place == HeadPlace::isoDescriptor
                                                 ? isoDescriptorSector(volume, cluster, buffer)
                                                 : bytesOf(buffer.first(clusterBytes));
  const CheckerInput input{.head = head,
                           .size = entry.size.get(),
                           .bytesPerSector = volume.source->sourceBytesPerSector(),
                           .bytesPerCluster = volume.bytesPerCluster};
  if (head.empty() || !checker.start(input)) return false;
  if (checker.end == EndPattern::none || !endVerified(volume, cluster, input.size, buffer, checker.end)) return true;
  entry.endVerified = 1;
  if (fileSystemOf(volume).readsConfirmedEnds()) markConfirmedFile(volume, cluster, input.size);
  return true;
}

}  // namespace orvicel
