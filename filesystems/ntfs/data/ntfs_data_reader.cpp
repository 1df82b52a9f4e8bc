#include "filesystems/ntfs/data/ntfs_data_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "filesystems/filedata/cluster_reads.h"
#include "filesystems/filedata/work_buffer.h"

namespace orvicel {
namespace {

// The file bytes the runs cover.
std::uint64_t runBytes(const std::vector<RunExtent>& runs, std::uint64_t clusterBytes) {
  if (runs.empty() || clusterBytes == 0) return 0;
  const std::uint64_t clusters = runs.back().vcn + runs.back().length;
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / clusterBytes;
  return clusters > limit ? std::numeric_limits<std::uint64_t>::max() : clusters * clusterBytes;
}

}  // namespace

NtfsDataReader::NtfsDataReader(const MountedVolume& volume, NtfsDataLocation location, std::uint64_t size,
                               std::uint64_t wantedBytes, std::span<std::byte> work)
    : location_(std::move(location)) {
  const std::uint32_t clusterBytes = volume.bytesPerCluster;
  if (clusterBytes == 0) return;
  const std::uint64_t covered = location_.resident ? location_.value.size() : runBytes(location_.runs, clusterBytes);
  dataEnd_ = std::min(size, covered);
  validSize_ = location_.resident ? dataEnd_ : std::min(location_.validSize, dataEnd_);
  if (work.size() >= clusterBytes) {
    buffer_ = work;
  } else {
    const std::uint64_t clusters =
        std::clamp<std::uint64_t>(ceilDiv(std::min(wantedBytes, dataEnd_), clusterBytes), 1, chunkClusters(volume, clusterBytes));
    const auto bytes = static_cast<std::size_t>(clusters * clusterBytes);
    lease_ = WorkBuffer(bytes);
    buffer_ = lease_.bytes();
  }
  if (location_.resident || buffer_.empty()) return;
  if (location_.compressionUnitShift != 0) {
    compressed_.emplace(volume, std::move(location_.runs), size, location_.compressionUnitShift);
  } else {
    runs_.emplace(volume, location_.runs, buffer_);
  }
}

DataPiece NtfsDataReader::zeros(std::uint64_t maxBytes, bool unreadable) {
  const auto bytes = static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, buffer_.size()));
  std::memset(buffer_.data(), 0, bytes);
  return {.bytes = buffer_.first(bytes), .unreadableBytes = unreadable ? bytes : 0, .zeros = true};
}

DataPiece NtfsDataReader::read(std::uint64_t offset, std::uint64_t maxBytes) {
  if (!ready() || offset >= dataEnd_ || maxBytes == 0) return {};
  maxBytes = std::min(maxBytes, dataEnd_ - offset);
  if (location_.resident) {
    const auto value = std::as_bytes(std::span<const std::uint8_t>(location_.value));
    return {.bytes = value.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(maxBytes))};
  }
  if (offset >= validSize_) return zeros(maxBytes, false);
  maxBytes = std::min(maxBytes, validSize_ - offset);
  if (compressed_) {
    // Units that cannot be decompressed at all are lost data, not holes.
    return compressed_->valid() ? compressed_->read(offset, maxBytes) : zeros(maxBytes, true);
  }
  return runs_->read(offset, maxBytes);
}

}  // namespace orvicel
