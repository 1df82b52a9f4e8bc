// ScanEntry: the 68-byte record of one file or folder found, by whatever
// means. It is written raw into session files, so its offsets are a file
// format: every field is a byte or a little-endian byte array, the offsets
// below are checked at compile time, and a default-constructed record is all
// zero (no stale or uninitialised byte can reach a list or a file).
//
// Four families share the offsets: FAT (12/16/32), exFAT, NTFS and carved
// files. The fields are named for their FAT/exFAT meaning; where the NTFS or
// carved entries read the same bytes differently (wider or overlapping
// values), use the accessors of scan_entry_fields.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/little_endian.h"

namespace orvicel {

struct ScanEntry {
  LeU32 name;                    // name handle (name_store.h), noName or generatedName
  LeU64 size;                    // bytes
  LeU64 sector;                  // NTFS: sector of the FILE record; carved: first sector of the data
  LeU32 firstCluster;            // FAT: low half from entry bytes 26-27, high half from 20-21
  LeU32 slotOffset;              // byte offset of the entry's first slot in its folder
  LeU32 folderId;                // folder that lists the entry: a cluster or a VirtualFolderId
  std::uint8_t deleted{};        // 1 when marked deleted
  std::uint8_t endVerified{};    // 1 when a content checker confirmed the end
  std::uint8_t spare34[2]{};
  std::uint8_t status{};         // entry status (scan_entry_codes.h); carved: hit status
  LeU32 lastAccessed;            // exFAT LastAccessedTimestamp
  LeU16 typeIndex;               // carved: position of the type in the type catalogue
  std::uint8_t reserved43{};
  std::uint8_t spare44{};
  std::uint8_t resident{};       // NTFS: 1 when the data is resident
  std::uint8_t dataSource{};     // NTFS: how the data was located
  LeU64 mftRecord;               // NTFS: record number
  std::uint8_t borrowedName{};   // 1 when the name belongs to another holder
  std::uint8_t zero56{};
  std::uint8_t parentIsRoot{};   // NTFS ".." record whose parent is the root
  std::uint8_t kind{};           // entry kind (scan_entry_codes.h)
  std::uint8_t attribute{};      // DOS attribute byte
  LeU32 parent;                  // parent folder id
  LeU16 accessDate;              // FAT: last access date, DOS format
  std::uint8_t allocated{};      // 1 when the first cluster is in use
  std::uint8_t spare67{};
};

inline constexpr std::size_t scanEntrySize = 68;

static_assert(sizeof(ScanEntry) == scanEntrySize);
static_assert(alignof(ScanEntry) == 1);
static_assert(std::is_trivially_copyable_v<ScanEntry> && std::is_standard_layout_v<ScanEntry>);
static_assert(offsetof(ScanEntry, name) == 0);
static_assert(offsetof(ScanEntry, size) == 4);
static_assert(offsetof(ScanEntry, sector) == 12);
static_assert(offsetof(ScanEntry, firstCluster) == 20);
static_assert(offsetof(ScanEntry, slotOffset) == 24);
static_assert(offsetof(ScanEntry, folderId) == 28);
static_assert(offsetof(ScanEntry, deleted) == 32);
static_assert(offsetof(ScanEntry, endVerified) == 33);
static_assert(offsetof(ScanEntry, spare34) == 34);
static_assert(offsetof(ScanEntry, status) == 36);
static_assert(offsetof(ScanEntry, lastAccessed) == 37);
static_assert(offsetof(ScanEntry, typeIndex) == 41);
static_assert(offsetof(ScanEntry, reserved43) == 43);
static_assert(offsetof(ScanEntry, spare44) == 44);
static_assert(offsetof(ScanEntry, resident) == 45);
static_assert(offsetof(ScanEntry, dataSource) == 46);
static_assert(offsetof(ScanEntry, mftRecord) == 47);
static_assert(offsetof(ScanEntry, borrowedName) == 55);
static_assert(offsetof(ScanEntry, zero56) == 56);
static_assert(offsetof(ScanEntry, parentIsRoot) == 57);
static_assert(offsetof(ScanEntry, kind) == 58);
static_assert(offsetof(ScanEntry, attribute) == 59);
static_assert(offsetof(ScanEntry, parent) == 60);
static_assert(offsetof(ScanEntry, accessDate) == 64);
static_assert(offsetof(ScanEntry, allocated) == 66);
static_assert(offsetof(ScanEntry, spare67) == 67);

// The record's bytes, for the accessors of values that span several fields
// and for copying records into and out of lists.
inline std::uint8_t* entryBytes(ScanEntry& entry) { return reinterpret_cast<std::uint8_t*>(&entry); }
inline const std::uint8_t* entryBytes(const ScanEntry& entry) { return reinterpret_cast<const std::uint8_t*>(&entry); }

inline ScanEntry scanEntryFromBytes(const std::uint8_t* bytes) {
  ScanEntry entry;
  std::memcpy(&entry, bytes, scanEntrySize);
  return entry;
}

}  // namespace orvicel
