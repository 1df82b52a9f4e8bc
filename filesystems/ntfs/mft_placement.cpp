#include "filesystems/ntfs/mft_placement.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "core/little_endian.h"
#include "disk/boot_sector.h"
#include "disk/disk_source.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/ntfs/system_records.h"

namespace orvicel {
namespace {

constexpr std::uint64_t mirrorRecord = 1;
constexpr std::uint64_t bitmapRecord = 6;
constexpr std::uint64_t badClustersRecord = 8;
constexpr std::uint32_t smallestRecordBytes = 1024;
constexpr std::uint32_t largestRecordBytes = 65536;
constexpr std::uint32_t indexBlockBytes = 4096;

constexpr std::uint64_t KiB = 1024;
// Windows: cluster 786,432 of 4 KiB clusters. mkntfs: 16 KiB in, or its
// cluster 2 when clusters are larger than 8 KiB (cluster sizes up to 2 MiB).
constexpr std::array<std::uint64_t, 10> usualMftBytes = {
    16 * KiB, 32 * KiB, 64 * KiB, 128 * KiB, 256 * KiB, 512 * KiB, 1024 * KiB, 2048 * KiB, 4096 * KiB,
    std::uint64_t{786'432} * 4 * KiB};

// The records 0..8 of the MFT, each fixed up; empty when the first is no
// FILE record of a plausible size or the disk cannot give them.
struct FirstRecords {
  std::vector<std::uint8_t> bytes;
  std::uint32_t recordBytes = 0;
  std::span<std::uint8_t> record(std::uint64_t number) {
    return {bytes.data() + number * recordBytes, recordBytes};
  }
};

std::optional<FirstRecords> readFirstRecords(DiskSectors& disk, std::uint64_t mftSector) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  const std::vector<std::uint8_t> first = readDiskSector(disk, mftSector);
  if (first.size() < 512 || !hasFileSignature(first)) return std::nullopt;
  FirstRecords records;
  records.recordBytes = loadLittleEndian<std::uint32_t>(first.data() + 0x1C);
  if (!isPowerOfTwo(records.recordBytes) || records.recordBytes < smallestRecordBytes ||
      records.recordBytes > largestRecordBytes)
    return std::nullopt;
  const std::uint64_t bytes = (badClustersRecord + 1) * records.recordBytes;
  const auto sectors = static_cast<std::uint32_t>((bytes + sectorBytes - 1) / sectorBytes);
  records.bytes = readDiskSectors(disk, mftSector, sectors);
  if (records.bytes.size() < bytes) return std::nullopt;
  for (std::uint64_t number = 0; number <= badClustersRecord; ++number) {
    const std::span<std::uint8_t> record = records.record(number);
    // A record that does not fix up is left without its signature, so
    // nothing below takes it for one.
    if (hasFileSignature(record) && !fixupsApplied(applyFixups(record))) record[0] = 0;
  }
  return records;
}

std::optional<Attribute> unnamedData(std::span<const std::uint8_t> record, std::u16string_view name) {
  if (!hasFileSignature(record) || !recordFileNameIs(record, name)) return std::nullopt;
  return findAttribute(record, attributeData);
}

// The cluster size $MFT's own $DATA implies: its allocated bytes over the
// clusters its runs hold. Nothing when the two do not agree on a size a
// volume of this disk could have.
std::optional<std::uint64_t> clusterBytesOf(const Attribute& mftData, std::uint32_t sectorBytes) {
  if (mftData.resident || mftData.lowestVcn != 0) return std::nullopt;
  const std::uint64_t clusters = countDataRunClusters(mftData.runList);
  if (clusters == 0 || mftData.allocatedSize % clusters != 0) return std::nullopt;
  const std::uint64_t clusterBytes = mftData.allocatedSize / clusters;
  if (!isPowerOfTwo(clusterBytes) || clusterBytes < sectorBytes || clusterBytes > maxClusterBytes) return std::nullopt;
  return clusterBytes;
}

// Whether the records read at `mftByte` are the mirror's copy: the MFT
// itself then stands where the copy's runs place it, counted from the
// start the mirror's cluster implies. (A mirror of large clusters holds
// $Bitmap's record too, and would imply a volume of its own.)
bool isMirrorCopy(DiskSectors& disk, std::uint64_t mftByte, std::uint64_t mftCluster, std::uint64_t mirrorCluster,
                  std::uint64_t clusterBytes) {
  if (mirrorCluster == 0 || mirrorCluster == mftCluster || mirrorCluster > mftByte / clusterBytes) return false;
  const std::uint64_t mirrorStart = mftByte - mirrorCluster * clusterBytes;
  if (mftCluster > (std::numeric_limits<std::uint64_t>::max() - mirrorStart) / clusterBytes) return false;
  const std::uint64_t mftThere = mirrorStart + mftCluster * clusterBytes;
  const std::uint32_t sectorBytes = disk.sectorBytes();
  std::optional<FirstRecords> there = readFirstRecords(disk, mftThere / sectorBytes);
  if (!there) return false;
  const std::optional<Attribute> data = unnamedData(there->record(0), u"$MFT");
  return data && !data->resident && firstRunLcn(data->runList) == mftCluster;
}

// The volume's clusters as $BadClus counts them: its $Bad stream is as long
// as the volume. Nothing when the record does not tell.
std::optional<std::uint64_t> badClustersCount(std::span<const std::uint8_t> record, std::uint64_t clusterBytes) {
  if (!hasFileSignature(record) || !recordFileNameIs(record, u"$BadClus")) return std::nullopt;
  AttributeWalker walker(record);
  while (const std::optional<Attribute> attribute = walker.next()) {
    if (attribute->type != attributeData || attribute->resident || !attribute->nameIs(u"$Bad")) continue;
    if (attribute->dataSize == 0 || attribute->dataSize % clusterBytes != 0) return std::nullopt;
    return attribute->dataSize / clusterBytes;
  }
  return std::nullopt;
}

// The sectors the partition held: the bitmap's bits rounded up to whole
// bytes of clusters, but no more than the clusters $BadClus counts and the
// backup boot sector behind them, in whole clusters (a partition of whole
// MiB is exactly that).
std::uint64_t volumeExtent(std::uint64_t bitmapBytes, std::optional<std::uint64_t> clusters,
                           std::uint64_t sectorsPerCluster) {
  std::uint64_t extent = bitmapBytes * 8;
  if (clusters && *clusters < extent) extent = *clusters + 1;
  return extent * sectorsPerCluster;
}

std::uint8_t sectorsPerClusterCode(std::uint64_t sectorsPerCluster) {
  if (sectorsPerCluster <= 0x80) return static_cast<std::uint8_t>(sectorsPerCluster);
  // Larger clusters: 2^(256 - code) sectors.
  return static_cast<std::uint8_t>(256 - std::countr_zero(sectorsPerCluster));
}

// Clusters per record when a record fills whole clusters, else 2^-code bytes.
std::uint8_t perClusterCode(std::uint64_t bytes, std::uint64_t clusterBytes) {
  if (bytes >= clusterBytes) return static_cast<std::uint8_t>(bytes / clusterBytes);
  return static_cast<std::uint8_t>(256 - std::countr_zero(bytes));
}

std::uint64_t builtVolumeSectors(std::uint64_t covered, std::uint64_t hint, std::uint64_t start,
                                 std::uint64_t limitSector) {
  // The hint wins only when the bitmap covers a little more than it: the
  // bitmap rounds the volume up to whole bytes of clusters.
  const bool takeCovered = hint >= (std::uint64_t{1} << 32) || covered <= hint || covered - hint > covered / 100000;
  std::uint64_t sectors = takeCovered ? covered : hint;
  if (limitSector != noSector && limitSector > start) sectors = std::min(sectors, limitSector - start);
  return sectors;
}

}  // namespace

std::optional<std::uint64_t> rebuildNtfsBootFromMft(DiskSectors& disk, std::uint64_t mftSector,
                                                     std::uint64_t sizeHint, std::uint64_t limitSector,
                                                     std::span<std::uint8_t> bootOut) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  if (bootOut.size() < rebuiltNtfsBootBytes || !isValidSectorSize(sectorBytes)) return std::nullopt;
  if (mftSector > std::numeric_limits<std::uint64_t>::max() / sectorBytes) return std::nullopt;
  std::optional<FirstRecords> records = readFirstRecords(disk, mftSector);
  if (!records) return std::nullopt;

  const std::optional<Attribute> mftData = unnamedData(records->record(0), u"$MFT");
  if (!mftData) return std::nullopt;
  const std::optional<std::uint64_t> clusterBytes = clusterBytesOf(*mftData, sectorBytes);
  const std::uint64_t mftCluster = firstRunLcn(mftData->runList);
  // Cluster 0 is the boot sector's own.
  if (!clusterBytes || mftCluster == 0 || mftCluster > std::numeric_limits<std::uint64_t>::max() / *clusterBytes)
    return std::nullopt;
  const std::uint64_t mftByte = mftSector * sectorBytes;
  const std::uint64_t mftOffset = mftCluster * *clusterBytes;
  if (mftOffset > mftByte) return std::nullopt;
  const std::uint64_t start = (mftByte - mftOffset) / sectorBytes;
  const std::uint64_t sectorsPerCluster = *clusterBytes / sectorBytes;

  const std::optional<Attribute> bitmapData = unnamedData(records->record(bitmapRecord), u"$Bitmap");
  if (!bitmapData) return std::nullopt;
  const std::uint64_t bitmapBytes = bitmapData->resident ? bitmapData->value.size() : bitmapData->dataSize;
  if (bitmapBytes == 0 || bitmapBytes > std::numeric_limits<std::uint64_t>::max() / 8 / sectorsPerCluster)
    return std::nullopt;
  const std::uint64_t covered =
      volumeExtent(bitmapBytes, badClustersCount(records->record(badClustersRecord), *clusterBytes), sectorsPerCluster);
  // The mirror, when its record tells, keeps the mount's second way to the MFT.
  const std::optional<Attribute> mirrorData = unnamedData(records->record(mirrorRecord), u"$MFTMirr");
  const std::uint64_t mirrorCluster = mirrorData && !mirrorData->resident ? firstRunLcn(mirrorData->runList) : 0;
  if (isMirrorCopy(disk, mftByte, mftCluster, mirrorCluster, *clusterBytes)) return std::nullopt;
  const std::uint64_t sectors = builtVolumeSectors(covered, sizeHint, start, limitSector);
  if (sectors / sectorsPerCluster <= std::max(mftCluster, mirrorCluster)) return std::nullopt;

  std::uint8_t* boot = bootOut.data();
  std::memset(boot, 0, rebuiltNtfsBootBytes);
  std::memcpy(boot + 3, "NTFS    ", 8);
  storeLittleEndian<std::uint16_t>(boot + 11, static_cast<std::uint16_t>(sectorBytes));
  boot[13] = sectorsPerClusterCode(sectorsPerCluster);
  storeLittleEndian<std::uint32_t>(boot + 28, static_cast<std::uint32_t>(start));
  storeLittleEndian<std::uint32_t>(boot + 36, 0x00800080);
  storeLittleEndian<std::uint64_t>(boot + 40, sectors);
  storeLittleEndian<std::uint64_t>(boot + 48, mftCluster);
  storeLittleEndian<std::uint64_t>(boot + 56, mirrorCluster);
  boot[64] = perClusterCode(records->recordBytes, *clusterBytes);
  boot[68] = perClusterCode(indexBlockBytes, *clusterBytes);
  return start;
}

bool rebuildNtfsBootAtStart(DiskSectors& disk, std::uint64_t start, std::uint64_t sizeHint,
                            std::uint64_t limitSector, std::span<std::uint8_t> bootOut) {
  const std::uint32_t sectorBytes = disk.sectorBytes();
  if (!isValidSectorSize(sectorBytes)) return false;
  for (const std::uint64_t offset : usualMftBytes) {
    const std::uint64_t mftSector = start + offset / sectorBytes;
    if (mftSector < start || mftSector >= disk.sectorCount()) break;
    // An MFT met here belongs to this volume only when its runs place it here.
    if (rebuildNtfsBootFromMft(disk, mftSector, sizeHint, limitSector, bootOut) == start) return true;
  }
  return false;
}

}  // namespace orvicel
