// Byte ranges of an entry's data, for the hex view and the video reader.
// Each call reads into buffers of its own (or the caller's work buffer), so
// several threads may read at once; the device serialises the reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The bytes [offset, offset + length) of a FAT or exFAT entry, cut at its
// size, walked through its file system's access (a deleted FAT file
// contiguously around live files' clusters, as it is saved). `work` holds the reads when it takes at
// least one cluster; else a buffer of the call's own does. The result
// holds the bytes read: empty for a carved entry, an offset at or past the
// size, a first cluster that names no data, or no memory; cut short before
// the first read that fails and where the chain ends.
std::vector<std::byte> readChainFileRange(MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                          std::uint64_t offset, std::uint64_t length, std::span<std::byte> work = {});

// The same, copied straight into `destination` (as much of it as the
// entry's data from `offset` fills); returns how many bytes are valid.
std::size_t readChainFileRangeInto(MountedVolume& volume, const ChainAccess& access, const ScanEntry& entry,
                                   std::uint64_t offset, std::span<std::byte> destination,
                                   std::span<std::byte> work = {});

// Copies bytes of a carved entry, from `offset` on, into `destination`:
// its data lies contiguous from the sector `carved` says it starts at.
// Returns how many are valid: fewer at the end of the data or before a
// read that fails (the rest of the destination is left as it was).
std::size_t readCarvedRange(MountedVolume& volume, CarvedFileData& carved, const ScanEntry& entry, std::uint64_t offset,
                            std::span<std::byte> destination);

}  // namespace orvicel
