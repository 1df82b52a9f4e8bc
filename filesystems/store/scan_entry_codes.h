// The values that the bytes of a ScanEntry take: name markers, status, kind,
// attributes. They are stored in session files, so they never change.
#pragma once

#include <cstdint>

namespace orvicel {

// Name slot (offset 0).
inline constexpr std::uint32_t noName = 0;
inline constexpr std::uint32_t generatedName = 1;  // carved: name made from the type and the number

// Status byte (offset 36). 0-100 is the percentage of the file's clusters that
// still look free (100 also for an exFAT existing file or resident NTFS data).
inline constexpr std::uint8_t entryStatusFullyFree = 100;
inline constexpr std::uint8_t entryStatusNotComputable = 110;
inline constexpr std::uint8_t entryStatusFolder = 120;              // FAT
inline constexpr std::uint8_t entryStatusExisting = 200;            // NTFS: FILE record in use
inline constexpr std::uint8_t entryStatusDuplicateFind = 244;       // NTFS free-space find, discarded by the merge
inline constexpr std::uint8_t entryStatusUnparsed = 245;            // find-first/find-next; virtual-folder records
inline constexpr std::uint8_t entryStatusParsingEntrySet = 254;     // exFAT, transient
inline constexpr std::uint8_t entryStatusMftFreeSpaceView = 255;    // NTFS pseudo entry "X_00_X"

// Kind byte (offset 58).
inline constexpr std::uint8_t entryKindNormal = 0;
inline constexpr std::uint8_t entryKindCarved = 1;
inline constexpr std::uint8_t entryKindOverwritten = 2;        // start cluster does not hold what the entry claims
inline constexpr std::uint8_t entryKindLikelyOverwritten = 3;  // no content checker for the extension
inline constexpr std::uint8_t entryKindRebuiltFolder = 4;      // FAT32 folder whose start cluster was rebuilt
inline constexpr std::uint8_t entryKindDotRecord = 6;          // "." of a virtual folder, ".." records
inline constexpr std::uint8_t entryKindVirtualRow = 7;         // the explorer's virtual-folder rows
inline constexpr std::uint8_t entryKindFolderLink = 8;         // a row that links to a virtual folder from inside it

// Attribute byte (offset 59).
inline constexpr std::uint8_t attributeVolumeLabel = 0x08;
inline constexpr std::uint8_t attributeFolder = 0x10;

// NTFS attributes (u32 at offset 24).
inline constexpr std::uint32_t ntfsAttributeCompressed = 0x800;
inline constexpr std::uint32_t ntfsAttributeEncrypted = 0x4000;
inline constexpr std::uint32_t ntfsAttributeFolder = 0x10000000;

// NTFS data source (offset 46).
inline constexpr std::uint8_t ntfsDataNonResident = 0;
inline constexpr std::uint8_t ntfsDataResident = 1;
inline constexpr std::uint8_t ntfsDataFromAttributeList = 2;

// exFAT data layout (offset 67; FAT, NTFS and carved entries leave it 0).
inline constexpr std::uint8_t exfatDataInFatChain = 0;
inline constexpr std::uint8_t exfatDataContiguous = 1;  // NoFatChain: the FAT is not followed

// First cluster (offset 20) of a FAT entry whose short name is unusable.
inline constexpr std::uint32_t unusableShortNameCluster = 0xFFFFFFFF;

// Parent (offset 60) of a record shown at the top level of the Rebuild folder.
inline constexpr std::uint32_t rebuildTopLevelParent = 2;

}  // namespace orvicel
