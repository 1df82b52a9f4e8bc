// How the file readers walk the clusters of a file on a file system that
// chains clusters (FAT, exFAT): the bounds of its cluster values, the
// successor of a cluster, the read of a run of clusters, on the volume
// each call names, and what an output file takes from the entry. Each of
// those file systems owns its access and hands it to the readers here.
#pragma once

#include <cstdint>
#include <span>

#include "disk/disk_source.h"
#include "filesystems/filedata/recovered_file.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

class UnchainedLayout;

// What a free FAT entry (0) in the middle of a file's chain means.
enum class FreeEntryRule : std::uint8_t {
  meansNextCluster,  // saving: a chain with a hole is taken as running on
  endsChain,         // range reads: the chain ends there
};

class ChainAccess {
 public:
  virtual ~ChainAccess() = default;

  // A successor above this value ends the chain; met before the file's
  // size is reached, it breaks it. FAT 0x0FFFFFF8, exFAT 0xFFFFFFF8.
  virtual std::uint64_t endOfChainBound() const = 0;
  // A first cluster at or above this value is unusable. FAT 0x0FFFFFFF,
  // exFAT 0xFFFFFFFF.
  virtual std::uint64_t clusterBound() const = 0;

  // Whether the entry's data is read along its chain; otherwise it is read
  // contiguously from its first cluster (a deleted FAT file has lost its
  // chain; every exFAT file is read along its chain).
  virtual bool followsChain(const ScanEntry& entry) const = 0;

  // The cluster after `cluster` in the entry's data. The exFAT access
  // answers from `unchained` (the caller's layout of this entry) for a
  // file that its Stream Extension marks as contiguous (NoFatChain, kept by
  // the exFAT reader in the entry): the FAT entries of such a file are
  // stale and must not be followed.
  virtual std::uint64_t successor(const MountedVolume& volume, const ScanEntry& entry, std::uint64_t cluster,
                                  FreeEntryRule rule, UnchainedLayout& unchained) const = 0;

  // Whether the file system holds the cluster for a live file (or for
  // itself): a FAT entry that is not 0, a set bit of the exFAT allocation
  // bitmap. Answered from the tables in memory; a volume whose tables are
  // not trusted holds none.
  virtual bool holdsCluster(const MountedVolume& volume, std::uint64_t cluster) const = 0;

  // Reads `count` clusters from `cluster` on into the buffer (which holds
  // them whole); the exFAT access reads no more than `bytesLeft` bytes of
  // the file, in whole sectors. Outcome and info as readSectors gives them:
  // info must tell how many sectors hold data.
  virtual ReadOutcome readFileClusters(const MountedVolume& volume, const ScanEntry& entry, std::uint64_t cluster, std::uint32_t count,
                               std::uint64_t bytesLeft, std::span<std::byte> buffer, SectorReadInfo& info) const = 0;

  // The size of the entry's data: FAT keeps 32 bits of it (the low half of
  // the size field), exFAT 64; a carved entry's is always 64.
  virtual std::uint64_t dataSize(const ScanEntry& entry) const = 0;
  // The attributes and time an output file takes from the entry.
  virtual OutputFileFacts outputFacts(const ScanEntry& entry) const = 0;
};

}  // namespace orvicel
