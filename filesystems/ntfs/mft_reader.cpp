/*
 * Reads NTFS data cluster by cluster through a run list, and reads MFT records. readMftRecord maps
 * a record number to a VCN of the MFT's run list. It reads the record's sectors directly, or
 * through readRunClusters when a record is larger than a cluster. It can then swap in a copy
 * stored by keepExtensionRecord, which findExtensionRecord locates.
 */
#include "filesystems/ntfs/mft_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/activity_table.h"
#include "disk/cluster_chain.h"
#include "disk/disk_source.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_record.h"

namespace orvicel {

RunReadResult readRunClusters(const MountedVolume& volume, std::span<const std::uint8_t> runList,
                              std::uint64_t firstPosition, std::span<std::uint8_t> buffer,
                              std::uint64_t clusterCount, RunReadStatus* status) {
  const ActivityScope activity{ActivityId::readRunClusters};
  RunReadResult done;
  const std::uint64_t clusterBytes = volume.bytesPerCluster;
  if (clusterBytes == 0 || volume.sectorsPerCluster == 0) return done;
  const std::uint64_t fits = buffer.size() / clusterBytes;
  // Only whole clusters that fit the buffer are read, yet success still requires all clusterCount
  // of them.
  const std::uint64_t wanted = std::min(clusterCount, fits);
  // One read takes at most this many clusters (its sector count is 32-bit).
  const std::uint64_t maxPiece = std::numeric_limits<std::uint32_t>::max() / volume.sectorsPerCluster;
  while (done.clustersRead < wanted) {
    const RunMapping mapping = mapVcnToLcn(runList, firstPosition + done.clustersRead);
    if (mapping.count == 0) break;
    // Each piece stays within one run, within what is still wanted, and within one 32-bit sector
    // count.
    const std::uint64_t piece = std::min({mapping.count, wanted - done.clustersRead, maxPiece});
    const auto sector = clusterToSector(volume, mapping.lcn);
    // Stops without a read error at an unmapped VCN or at a piece that would pass the volume's
    // last cluster.
    if (!sector || piece - 1 > volume.lastCluster - mapping.lcn) break;
    if (status) status->readingSector(*sector);
    const auto target = buffer.subspan(static_cast<std::size_t>(done.clustersRead * clusterBytes),
                                       static_cast<std::size_t>(piece * clusterBytes));
    const ReadOutcome result = volume.source->readSectors(*sector, std::as_writable_bytes(target),
                                   static_cast<std::uint32_t>(piece * volume.sectorsPerCluster));
    // A failing read is returned with the count of clusters read before it.
    if (result != ReadOutcome::read) {
      done.result = result;
      return done;
    }
    done.clustersRead += piece;
  }
  // An early stop, or a buffer too small for clusterCount, gives unreadable.
  done.result = done.clustersRead == clusterCount ? ReadOutcome::read : ReadOutcome::unreadable;
  return done;
}

bool keepExtensionRecord(DynList& records, std::span<const std::uint8_t> record) {
  return dynListAppendBytes(records, record.data(), record.size()) != nullptr;
}

std::span<const std::uint8_t> findExtensionRecord(const DynList& records, std::uint32_t recordBytes,
                                                  std::uint64_t number) {
  if (recordBytes == 0 || records.data == nullptr) return {};
  // Kept records lie back to back, recordBytes each; a partial tail is never compared.
  for (std::uint64_t at = 0; records.length - at >= recordBytes && at < records.length; at += recordBytes) {
    const std::span<const std::uint8_t> record(records.data + at, recordBytes);
    if (recordNumberField(record) == number) return record;
  }
  return {};
}

bool readMftRecord(const MountedVolume& volume, std::uint64_t number, std::span<std::uint8_t> record,
                   const DynList* extensionRecords) {
  const ActivityScope activity{ActivityId::readMftRecord};
  const std::uint32_t recordBytes = volume.mftRecordBytes;
  if (recordBytes == 0 || volume.mftRecordSectors == 0 || record.size() < recordBytes) return false;
  // A larger buffer is trimmed, so the reads and fixups cover exactly one record.
  record = record.first(recordBytes);
  if (volume.mftRecordsPerCluster > 0) {
    const std::uint64_t perCluster = volume.mftRecordsPerCluster;
    const RunMapping mapping = mapVcnToLcn(volume.mftRunList, number / perCluster);
    const auto sector = mapping.count == 0 ? std::nullopt : clusterToSector(volume, mapping.lcn);
    if (!sector) return false;
    // Example: with 4,096-byte clusters and 1,024-byte records of 2 sectors, perCluster is 4, so
    // record 10 lies at VCN 2, 4 sectors in.
    const std::uint64_t offset = (number % perCluster) * volume.mftRecordSectors;
    if (volume.source->readSectors(*sector + offset, std::as_writable_bytes(record), volume.mftRecordSectors) != ReadOutcome::read) return false;
  } else {
    // A record bigger than a cluster: its clusters may lie in two runs.
    const std::uint64_t clusters = recordBytes / std::max<std::uint32_t>(volume.bytesPerCluster, 1);
    // The record's first VCN is number times clusters, and this check keeps that product from
    // overflowing.
    if (clusters == 0 || number > std::numeric_limits<std::uint64_t>::max() / clusters) return false;
    if (readRunClusters(volume, volume.mftRunList, number * clusters, record, clusters).result != ReadOutcome::read) return false;
  }
  if (!hasFileSignature(record) || !fixupsApplied(applyFixups(record))) return false;
  // A kept copy is looked for only when the record read carries a different number than the one
  // asked for, and the asked number fits in 32 bits.
  if (extensionRecords == nullptr || (number >> 32) != 0 || recordNumberField(record) == number) return true;
  const auto kept = findExtensionRecord(*extensionRecords, recordBytes, number);
  // With no kept copy, the record is returned as read.
  if (kept.empty()) return true;
  std::memcpy(record.data(), kept.data(), recordBytes);
  // The copy replaces the read record and is fixed up again, and that fixup decides the result.
  return fixupsApplied(applyFixups(record));
}

}  // namespace orvicel
