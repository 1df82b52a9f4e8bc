// The rows the explorer makes itself rather than reads: the virtual folders
// of a root (Lost files, Rebuild, RAW files), the links up to them, and the
// ".." row of a folder; the volume's listing rules make their records.
// Every row's folder reference (where opening it leads) is its u32 at
// offset 20: a cluster or VirtualFolderId where folders are named by
// cluster, a folder reference (ntfs_folder_ids.h) on NTFS.
#pragma once

#include <array>
#include <cstdint>

#include "filesystems/listing/listing_rules.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

enum class VirtualFolder : std::uint8_t { lostFiles, rebuild, rawFiles };
inline constexpr std::array<VirtualFolder, 3> virtualFoldersInListOrder{VirtualFolder::lostFiles,
                                                                         VirtualFolder::rebuild,
                                                                         VirtualFolder::rawFiles};

VirtualFolderId virtualFolderId(VirtualFolder folder);

// The record of a virtual folder's row in a root listing.
inline ScanEntry virtualFolderRow(VirtualFolder folder, const ListingRules& rules) {
  return rules.virtualFolderRow(virtualFolderId(folder));
}

// Whether a folder reference names a folder the scans fill as they run
// (Lost files, RAW files): its listing is made again as they find more.
bool growsWhileScanning(std::uint32_t reference, const ListingRules& rules);

// Where opening a row leads.
inline std::uint32_t rowFolderReference(const ScanEntry& record) { return record.firstCluster.get(); }

}  // namespace orvicel
