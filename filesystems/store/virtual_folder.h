// Folder ids that stand for the result lists where a cluster number would
// name a folder on FAT and exFAT volumes (NTFS has ids of its own).
#pragma once

#include <cstdint>
#include <optional>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class VirtualFolderId : std::uint32_t {
  lostFiles = 0x33333333,            // the whole EntryList
  rawFiles = 0x22222222,             // the whole RawList
  rawFilesOfExtension = 0x44444444,  // the RawList narrowed by a mask such as "*.jpg"
  rebuild = 0x11000000,              // the RebuildList
};

// Byte 57 (parentIsRoot) of the virtual-folder rows that say which folder
// they are (NTFS's); the RAW files row is drawn in a colour of its own.
inline constexpr std::uint8_t virtualRowLostFiles = 2;
inline constexpr std::uint8_t virtualRowRebuild = 0;
inline constexpr std::uint8_t virtualRowRawFiles = 4;

// Whether a folder id is one of the four list folders above.
bool isListFolder(std::uint32_t folderId);
// Whether it is one of the two that list the RawList.
bool isRawListFolder(std::uint32_t folderId);

// A lost folder opened below Rebuild is named 0x11000000 + its first cluster
// c (1 to 0x00FFFFFF) and is listed like the on-disk folder c.
std::optional<std::uint32_t> rebuildSubfolderId(std::uint32_t firstCluster);
std::optional<std::uint32_t> rebuildSubfolderCluster(std::uint32_t folderId);

// The "." record that opens a listing of a list folder: it names the volume
// (a borrowed handle to its display text) and leads up to the root cluster.
ScanEntry listFolderDotRecord(VirtualFolderId folder, std::uint32_t rootCluster, std::uint32_t volumeTextHandle);

}  // namespace orvicel
