#include "filesystems/ntfs/compressed_data.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/lznt1.h"

namespace orvicel {
namespace {

bool readPiece(const MountedVolume& volume, const RunExtent& piece, std::span<std::uint8_t> out) {
  const auto sector = clusterToSector(volume, piece.lcn);
  if (!sector || piece.length - 1 > volume.lastCluster - piece.lcn) return false;
  return volume.source->readSectors(*sector, std::as_writable_bytes(out),
                     static_cast<std::uint32_t>(piece.length * volume.sectorsPerCluster)) == ReadOutcome::read;
}

}  // namespace

CompressionUnit compressionUnitAt(const std::vector<RunExtent>& runs, std::uint64_t index, std::uint64_t unitClusters) {
  CompressionUnit unit;
  if (unitClusters == 0 || index > std::numeric_limits<std::uint64_t>::max() / unitClusters - 1) return unit;
  unit.firstVcn = index * unitClusters;
  const std::uint64_t end = unit.firstVcn + unitClusters;
  auto run = std::partition_point(runs.begin(), runs.end(),
                                  [&](const RunExtent& r) { return r.vcn + r.length <= unit.firstVcn; });
  bool sparseSeen = false;
  for (; run != runs.end() && run->vcn < end; ++run) {
    const std::uint64_t from = std::max(run->vcn, unit.firstVcn);
    const std::uint64_t to = std::min(run->vcn + run->length, end);
    if (run->sparse) {
      sparseSeen = true;
      continue;
    }
    unit.pieces.push_back({from, to - from, run->lcn + (from - run->vcn), false});
    unit.clustersOnDisk += to - from;
  }
  if (unit.clustersOnDisk == 0) {
    unit.storage = UnitStorage::zeros;
  } else {
    // A unit that ends with the runs (the file's last) without a sparse
    // run is stored as it is.
    unit.storage = sparseSeen ? UnitStorage::compressed : UnitStorage::stored;
  }
  return unit;
}

CompressedData::CompressedData(const MountedVolume& volume, std::vector<RunExtent> runs, std::uint64_t dataSize,
                               std::uint8_t compressionUnitShift)
    : volume_(volume), runs_(std::move(runs)), dataSize_(dataSize) {
  if (compressionUnitShift == 0 || compressionUnitShift > 16 || volume.bytesPerCluster == 0) return;
  unitClusters_ = std::uint64_t{1} << compressionUnitShift;
  const std::uint64_t bytes = unitClusters_ * volume.bytesPerCluster;
  if (bytes > maxCompressionUnitBytes || runs_.empty()) return;
  unitBytes_ = bytes;
}

CompressedData::CompressedData(const MountedVolume& volume, const Attribute& data)
    : CompressedData(volume, data.resident ? std::vector<RunExtent>{} : runExtents(data.runList, data.lowestVcn),
                     data.dataSize, data.compressionUnitShift) {}

bool CompressedData::readUnit(std::uint64_t index, std::span<std::uint8_t> out) {
  const ActivityScope activity{ActivityId::readCompressedData};
  if (!valid() || out.size() < unitBytes_) return false;
  out = out.first(static_cast<std::size_t>(unitBytes_));
  const CompressionUnit unit = compressionUnitAt(runs_, index, unitClusters_);
  if (unit.storage == UnitStorage::zeros) {
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    return true;
  }
  const std::uint64_t clusterBytes = volume_.bytesPerCluster;
  stored_.assign(static_cast<std::size_t>(unit.clustersOnDisk * clusterBytes), 0);
  std::size_t at = 0;
  for (const RunExtent& piece : unit.pieces) {
    const auto target = std::span<std::uint8_t>(stored_).subspan(at, static_cast<std::size_t>(piece.length * clusterBytes));
    if (!readPiece(volume_, piece, target)) return false;
    at += target.size();
  }
  if (unit.storage == UnitStorage::stored) {
    std::fill(std::copy(stored_.begin(), stored_.end(), out.begin()), out.end(), std::uint8_t{0});
  } else {
    decompressLznt1Unit(stored_, out);
  }
  return true;
}

std::uint64_t CompressedData::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!valid() || offset >= dataSize_) return 0;
  const std::uint64_t wanted = std::min<std::uint64_t>(out.size(), dataSize_ - offset);
  unit_.resize(static_cast<std::size_t>(unitBytes_));
  std::uint64_t written = 0;
  while (written < wanted) {
    const std::uint64_t position = offset + written;
    const std::uint64_t index = position / unitBytes_;
    if (!readUnit(index, unit_)) break;
    const std::uint64_t inUnit = position % unitBytes_;
    const std::uint64_t take = std::min(unitBytes_ - inUnit, wanted - written);
    std::memcpy(out.data() + written, unit_.data() + inUnit, static_cast<std::size_t>(take));
    written += take;
  }
  return written;
}

}  // namespace orvicel
