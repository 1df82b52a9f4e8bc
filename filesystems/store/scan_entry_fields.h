// Accessors for the ScanEntry bytes that the NTFS and carved families read
// differently from FAT and exFAT. NTFS packs wider values over several of the
// FAT fields (the first LCN over the folder id and the deleted and
// end-verified bytes, a FILETIME over the exFAT timestamp and the type index,
// a 48-bit parent over the parent and the access date); these accessors read
// and write those spans as single little-endian values. exFAT keeps one fact
// of its own in a byte FAT leaves unused.
#pragma once

#include <cstdint>

#include "core/little_endian.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

// FAT, exFAT and carved entries, and the rows the explorer lists: the folder
// bit of the attribute byte.
inline bool isFolder(const ScanEntry& e) { return (e.attribute & attributeFolder) != 0; }

// NTFS

// In copies handed out by the NTFS enumeration: byte offset, inside its list,
// of the record the copy was made from.
inline std::uint32_t ntfsSourceOffset(const ScanEntry& e) { return e.firstCluster.get(); }
inline void setNtfsSourceOffset(ScanEntry& e, std::uint32_t offset) { e.firstCluster.set(offset); }

// $FILE_NAME flags plus ntfsAttributeCompressed, ntfsAttributeEncrypted, ntfsAttributeFolder.
inline std::uint32_t ntfsAttributes(const ScanEntry& e) { return e.slotOffset.get(); }
inline void setNtfsAttributes(ScanEntry& e, std::uint32_t attributes) { e.slotOffset.set(attributes); }
inline bool isNtfsFolder(const ScanEntry& e) { return (ntfsAttributes(e) & ntfsAttributeFolder) != 0; }

// First cluster of the data or index runs, or the cluster holding the FILE
// record when the data is resident (bytes 28-35).
inline std::uint64_t ntfsFirstLcn(const ScanEntry& e) { return loadLittleEndian<std::uint64_t>(entryBytes(e) + 28); }
inline void setNtfsFirstLcn(ScanEntry& e, std::uint64_t lcn) {
  storeLittleEndian<std::uint64_t>(entryBytes(e) + 28, lcn);
}

// FILETIME of the last change of the MFT record (bytes 37-44).
inline std::uint64_t ntfsChangeTime(const ScanEntry& e) { return loadLittleEndian<std::uint64_t>(entryBytes(e) + 37); }
inline void setNtfsChangeTime(ScanEntry& e, std::uint64_t filetime) {
  storeLittleEndian<std::uint64_t>(entryBytes(e) + 37, filetime);
}

// Parent MFT record number, 48 bits: the low 32 at offset 60, bits 32-47 in
// the u32 at offset 64 (so bytes 66-67 are zero).
inline std::uint64_t ntfsParentRecord(const ScanEntry& e) {
  const std::uint64_t high = loadLittleEndian<std::uint32_t>(entryBytes(e) + 64) & 0xFFFFu;
  return (high << 32) | e.parent.get();
}
inline void setNtfsParentRecord(ScanEntry& e, std::uint64_t record) {
  e.parent.set(static_cast<std::uint32_t>(record));
  storeLittleEndian<std::uint32_t>(entryBytes(e) + 64, static_cast<std::uint32_t>((record >> 32) & 0xFFFFu));
}

// exFAT

// Whether the Stream Extension marked the data contiguous (NoFatChain): its
// clusters follow each other and their FAT entries mean nothing (byte 67).
inline bool exfatNoFatChain(const ScanEntry& e) { return e.spare67 == exfatDataContiguous; }
inline void setExfatNoFatChain(ScanEntry& e, bool contiguous) {
  e.spare67 = contiguous ? exfatDataContiguous : exfatDataInFatChain;
}

// Carved (RAW) entries

// Number of the file within its type: the type's counter when it was found.
inline std::uint32_t carvedFileNumber(const ScanEntry& e) { return e.lastAccessed.get(); }
inline void setCarvedFileNumber(ScanEntry& e, std::uint32_t number) { e.lastAccessed.set(number); }

}  // namespace orvicel
