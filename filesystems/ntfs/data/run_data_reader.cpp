#include "filesystems/ntfs/data/run_data_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/cluster_reads.h"

namespace orvicel {

RunDataReader::RunDataReader(const MountedVolume& volume, const std::vector<RunExtent>& runs,
                             std::span<std::byte> buffer)
    : volume_(volume), runs_(runs), buffer_(buffer), clusterBytes_(volume.bytesPerCluster) {
  // One read's sector count is 32-bit.
  const std::uint64_t readLimit = std::numeric_limits<std::uint32_t>::max() / std::max<std::uint32_t>(volume.sectorsPerCluster, 1);
  const bool usable = clusterBytes_ != 0 && volume.sectorsPerCluster != 0;
  bufferClusters_ = !usable ? 0 : std::min<std::uint64_t>(buffer.size() / clusterBytes_, readLimit);
}

bool RunDataReader::readClusters(std::uint64_t lcn, std::uint64_t count, std::span<std::byte> target,
                                 std::uint64_t usefulBytes, std::uint64_t& unreadable) const {
  // Only the clusters inside the volume are read; the rest stay zeros.
  const std::uint64_t inside = lcn > volume_.lastCluster ? 0 : std::min(count, volume_.lastCluster - lcn + 1);
  const auto sector = inside == 0 ? std::nullopt : clusterToSector(volume_, lcn);
  SectorReadInfo info;
  ReadOutcome result = ReadOutcome::unreadable;
  if (sector) {
    result = volume_.source->readSectors(*sector, target, static_cast<std::uint32_t>(inside * volume_.sectorsPerCluster), &info);
  }
  const ClusterRead read = settleClusterRead(result, info, clusterBytes_ / volume_.sectorsPerCluster,
                                             sector ? inside * clusterBytes_ : 0, target, usefulBytes);
  unreadable += read.unreadableBytes;
  return !read.deviceLost;
}

DataPiece RunDataReader::read(std::uint64_t offset, std::uint64_t maxBytes) {
  if (bufferClusters_ == 0 || maxBytes == 0) return {};
  const std::uint64_t first = offset / clusterBytes_;
  const std::uint64_t skip = offset % clusterBytes_;
  const std::uint64_t wantedEnd = skip + std::min(maxBytes, bufferClusters_ * clusterBytes_ - skip);
  const std::uint64_t clusters = ceilDiv(wantedEnd, clusterBytes_);

  auto run = std::partition_point(runs_.begin(), runs_.end(),
                                  [&](const RunExtent& r) { return r.vcn + r.length <= first; });
  std::uint64_t filled = 0;
  std::uint64_t unreadable = 0;
  for (; filled < clusters && run != runs_.end() && run->vcn <= first + filled; ++run) {
    const std::uint64_t vcn = first + filled;
    const std::uint64_t count = std::min(clusters - filled, run->vcn + run->length - vcn);
    const std::uint64_t start = filled * clusterBytes_;
    const auto target = buffer_.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(count * clusterBytes_));
    if (run->sparse) {
      std::memset(target.data(), 0, target.size());
    } else if (!readClusters(run->lcn + (vcn - run->vcn), count, target, wantedEnd - start, unreadable)) {
      return {.bytes = {}, .unreadableBytes = 0, .deviceLost = true};
    }
    filled += count;
  }
  const std::uint64_t end = std::min(wantedEnd, filled * clusterBytes_);
  if (end <= skip) return {};
  const std::uint64_t bytes = end - skip;
  return {.bytes = buffer_.subspan(static_cast<std::size_t>(skip), static_cast<std::size_t>(bytes)),
          .unreadableBytes = std::min(unreadable, bytes)};
}

}  // namespace orvicel
