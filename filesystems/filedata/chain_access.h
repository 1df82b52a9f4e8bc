// How the file readers walk the clusters of a file on one kind of file
// system: the bounds of its cluster values, the successor of a cluster and
// the read of a run of clusters, on the volume each call names. FAT12/16/32 is built in; exFAT installs
// its own (its FAT values, and files kept contiguous without a FAT chain),
// and until it does, exFAT files are not read here.
#pragma once

#include <cstdint>
#include <span>

#include "disk/disk_source.h"
#include "disk/fs_kind.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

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
  // answers cluster + 1 for a file that its Stream Extension marks as
  // contiguous (NoFatChain, kept by the exFAT reader in the entry): the FAT
  // entries of such a file are stale and must not be followed.
  virtual std::uint64_t successor(const MountedVolume& volume, const ScanEntry& entry, std::uint64_t cluster,
                                  FreeEntryRule rule) const = 0;

  // Reads `count` clusters from `cluster` on into the buffer (which holds
  // them whole); the exFAT access reads no more than `bytesLeft` bytes of
  // the file, in whole sectors. Result and info as readSectors gives them:
  // info must tell how many sectors hold data.
  virtual int readFileClusters(const MountedVolume& volume, const ScanEntry& entry, std::uint64_t cluster, std::uint32_t count,
                               std::uint64_t bytesLeft, std::span<std::byte> buffer, SectorReadInfo& info) = 0;
};

// The access for a kind: the built-in one for FAT12/16/32, the installed
// one for exFAT; null for any other kind (and for exFAT before one is
// installed).
ChainAccess* chainAccessFor(FsKind kind);
ChainAccess* setExfatChainAccess(ChainAccess* access);  // returns the one replaced

// The size of an entry's data: FAT keeps 32 bits of it (the low half of the
// size field), exFAT, NTFS and carved entries all 64.
std::uint64_t entryDataSize(const ScanEntry& entry, FsKind kind);

}  // namespace orvicel
