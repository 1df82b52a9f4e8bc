// How NTFS folders are named. Folders are not read from disk: a folder's
// children are the EntryList records whose parent reference is the
// folder's MFT record number. The special folders have record numbers of
// their own (low word, high word all ones) that no MFT record carries.
//
// The explorer names a folder it shows by a folder reference: the byte
// offset, in the EntryList, of the folder's record, or one of the special
// references below for the folders it keeps records of itself.
#pragma once

#include <cstdint>

#include "core/little_endian.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

inline constexpr std::uint64_t ntfsRootRecord = 5;
inline constexpr std::uint64_t ntfsLostFilesRecord = 0xFFFFFFFFFFFFFFFFull;          // (-1, -1)
inline constexpr std::uint64_t ntfsRebuildRecord = 0xFFFFFFFFFFFFFFFEull;            // (-2, -1)
inline constexpr std::uint64_t ntfsRawFilesRecord = 0xFFFFFFFFFFFFFFFDull;           // (-3, -1)
inline constexpr std::uint64_t ntfsRawFilesOfExtensionRecord = 0xFFFFFFFFFFFFFFFCull;  // (-4, -1)
// The record number of the pseudo records listed under Rebuild.
inline constexpr std::uint64_t ntfsRebuildPseudoRecord = 38;

using NtfsFolderRef = std::uint32_t;
inline constexpr NtfsFolderRef ntfsRootFolderRef = 0xFFFFFFFFu;
inline constexpr NtfsFolderRef ntfsLostFilesFolderRef = 0xFFFFFFFEu;
// List offsets stay below this; a list that would need more is cut there.
inline constexpr NtfsFolderRef ntfsFirstSpecialRef = 0xFFFFFF00u;

inline NtfsFolderRef ntfsListOffset(std::uint64_t index) {
  const std::uint64_t offset = index * scanEntrySize;
  return offset < ntfsFirstSpecialRef ? static_cast<NtfsFolderRef>(offset) : ntfsFirstSpecialRef;
}
inline bool isNtfsListOffset(NtfsFolderRef ref) { return ref < ntfsFirstSpecialRef && ref % scanEntrySize == 0; }

// The parent reference as the pair (u32 at 60, u32 at 64): a record's
// 48-bit parent, or a special record number in a ".." record.
inline std::uint64_t ntfsParentPair(const ScanEntry& e) {
  return (std::uint64_t{loadLittleEndian<std::uint32_t>(entryBytes(e) + 64)} << 32) | e.parent.get();
}
inline void setNtfsParentPair(ScanEntry& e, std::uint64_t record) {
  e.parent.set(static_cast<std::uint32_t>(record));
  storeLittleEndian<std::uint32_t>(entryBytes(e) + 64, static_cast<std::uint32_t>(record >> 32));
}

// NTFS folder references of the virtual folders besides Lost files.
inline constexpr NtfsFolderRef ntfsRebuildFolderRef = 0xFFFFFFFDu;
inline constexpr NtfsFolderRef ntfsRawFilesFolderRef = 0xFFFFFFFCu;
inline constexpr NtfsFolderRef ntfsRawFilesOfExtensionFolderRef = 0xFFFFFFFBu;

}  // namespace orvicel
