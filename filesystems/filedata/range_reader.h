// Byte ranges of an entry's data, for the hex view and the video reader.
// Each call reads into buffers of its own (or the caller's work buffer), so
// several threads may read at once; the device serialises the reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The bytes [offset, offset + length) of a FAT or exFAT entry, cut at its
// size, read along its chain (a deleted FAT file contiguously, as it is
// saved). `work` holds the reads when it takes at least one cluster; else
// a buffer of the call's own does. The result holds the bytes read: empty
// for a carved entry, an offset at or past the size, a first cluster that
// names no data, or no memory; cut short before the first read that fails
// and where the chain ends.
std::vector<std::byte> readFatFileRange(MountedVolume& volume, const ScanEntry& entry, std::uint64_t offset, std::uint64_t length,
                                        std::span<std::byte> work = {});

// Copies bytes of any entry, from `offset` on, into `destination` and
// returns how many of them are valid: fewer than asked at the end of the
// data or before a read that fails (the rest of the destination is left
// as it was). FAT and exFAT entries read through readFatFileRange, NTFS
// entries through the NTFS data reader, carved entries from their sectors
// on (where `carved` says they start).
std::size_t readFileRange(MountedVolume& volume, CarvedFileData& carved, const ScanEntry& entry, std::uint64_t offset,
                          std::span<std::byte> destination, std::span<std::byte> work = {});

}  // namespace orvicel
