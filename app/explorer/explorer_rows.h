// The rows the explorer makes itself rather than reads: the virtual folders
// of a root (Lost files, Rebuild, RAW files), the NTFS links up to Lost
// files and Rebuild, and the ".." row of a folder. Every row's folder
// reference (where opening it leads) is its u32 at offset 20: a cluster or
// VirtualFolderId on FAT and exFAT, an NTFS folder reference
// (ntfs_folder_ids.h) on NTFS.
#pragma once

#include <array>
#include <cstdint>

#include "app/explorer/listing.h"
#include "filesystems/ntfs/folders/ntfs_folder_ids.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// Kind of a row that links to a virtual folder from inside it.
inline constexpr std::uint8_t entryKindFolderLink = 8;

// Byte 57 of the NTFS virtual rows: which folder they are.
inline constexpr std::uint8_t virtualRowLostFiles = 2;
inline constexpr std::uint8_t virtualRowRebuild = 0;
inline constexpr std::uint8_t virtualRowRawFiles = 4;

enum class VirtualFolder : std::uint8_t { lostFiles, rebuild, rawFiles };
inline constexpr std::array<VirtualFolder, 3> virtualFoldersInListOrder{VirtualFolder::lostFiles,
                                                                         VirtualFolder::rebuild,
                                                                         VirtualFolder::rawFiles};

// The record of a virtual folder's row in a root listing.
ScanEntry virtualFolderRow(VirtualFolder folder, ListingFamily family);

// The record of an NTFS row that links to Lost files or Rebuild.
ScanEntry ntfsFolderLinkRow(VirtualFolder folder);

// A ".." row that leads to `reference` (on NTFS: the folder reference of
// the parent, whose record number is `ntfsRecord`).
ScanEntry parentRow(std::uint32_t reference, ListingFamily family, std::uint64_t ntfsRecord = ntfsRootRecord);

// Where opening a row leads.
inline std::uint32_t rowFolderReference(const ScanEntry& record) { return record.firstCluster.get(); }

}  // namespace orvicel
