// Partition backup files (".ovb"): the sectors a partition repair is about
// to change, kept so that they can be written back. A 148-byte header (the
// disk's name and size, the number of records, the sector size, whether a
// checksum block follows) is followed by records of a first sector, a
// sector count and the sectors' bytes, and then by the checksum block: the
// CRC-32 of everything before it. Files made before the block was written
// have none (their header says so); they still load, marked unchecked.
//
// A backup is the one file the program writes back onto a source disk, so
// a file is taken apart only against the disk it is meant for: the
// checksum must hold, every field is checked, the records must fit the file
// exactly, each must lie inside the disk and be no larger than a boot
// area, and none may overlap another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/little_endian.h"

namespace orvicel {

inline constexpr std::size_t backupNameUnits = 64;
// A volume's boot area: NTFS keeps its boot code in the first 8,192 bytes.
// Sector 0, an EBR and a FAT32 boot sector with its FSInfo all fit too.
inline constexpr std::uint32_t backupAreaBytes = 8192;
// The MBR, up to 128 EBRs and 128 boot areas leave room to spare.
inline constexpr std::uint32_t maxBackupRecords = 512;

struct PartitionBackupHeader {
  char magic[4];
  LittleEndian<std::uint64_t> diskSectors512;  // the disk's size in bytes / 512
  LittleEndian<std::uint16_t> name[backupNameUnits];
  LittleEndian<std::uint32_t> recordCount;
  // 0 in files that do not say; the records' size then decides.
  LittleEndian<std::uint16_t> sectorBytes;
  // backupWithChecksum when the checksum block follows the records; 0 in
  // files made before it.
  LittleEndian<std::uint16_t> integrity;
};
static_assert(sizeof(PartitionBackupHeader) == 148);
static_assert(offsetof(PartitionBackupHeader, diskSectors512) == 4);
static_assert(offsetof(PartitionBackupHeader, name) == 12);
static_assert(offsetof(PartitionBackupHeader, recordCount) == 140);
static_assert(offsetof(PartitionBackupHeader, sectorBytes) == 144);
static_assert(offsetof(PartitionBackupHeader, integrity) == 146);

inline constexpr std::uint16_t backupWithChecksum = 1;

inline constexpr std::size_t backupRecordHeadBytes = 12;

// Behind the last record: what the file held when it was written.
struct BackupChecksumBlock {
  char magic[4];                             // "OVBC"
  LittleEndian<std::uint32_t> recordCount;   // as the header says
  LittleEndian<std::uint64_t> coveredBytes;  // the header and the records: where this block begins
  LittleEndian<std::uint32_t> crc;           // CRC-32 of those bytes
  LittleEndian<std::uint32_t> reserved;      // 0
};
static_assert(sizeof(BackupChecksumBlock) == 24);
static_assert(offsetof(BackupChecksumBlock, recordCount) == 4);
static_assert(offsetof(BackupChecksumBlock, coveredBytes) == 8);
static_assert(offsetof(BackupChecksumBlock, crc) == 16);
static_assert(offsetof(BackupChecksumBlock, reserved) == 20);

// Which disk a backup belongs to, and which disk a restore would write to.
struct BackupDiskIdentity {
  std::u16string name;  // the physical disk's name, or the image file's full path
  std::uint64_t sectorCount = 0;
  std::uint32_t sectorBytes = 512;

  std::uint64_t sizeIn512() const;
};

struct BackupRecord {
  std::uint64_t firstSector = 0;  // absolute, in the disk's sectors
  std::uint32_t sectorCount = 0;
  std::vector<std::uint8_t> data;  // sectorCount x the disk's sector size
};

struct PartitionBackup {
  BackupDiskIdentity disk;
  std::vector<BackupRecord> records;
  // Read back: whether the file carried a checksum (that held). Files made
  // before backups carried one are restored only when the user accepts that.
  bool checksummed = true;
};

// The name as the header holds it: a name longer than the field keeps its
// last 64 units, which for an image path are its file name and nearest
// folders.
std::u16string backupStoredName(std::u16string_view name);

std::vector<std::uint8_t> encodePartitionBackup(const PartitionBackup& backup);

enum class BackupRefusal : std::uint8_t {
  tooShort,
  notABackup,      // wrong magic
  badRecordCount,  // 0 or more than maxBackupRecords
  recordCut,       // a record's head or sectors run past the end of the file
  bytesAfterRecords,
  otherSectorSize,
  otherDiskName,
  otherDiskSize,
  emptyRecord,
  recordTooLarge,  // more than a boot area
  recordOutsideDisk,
  recordsOverlap,
  checksumFails,    // the file changed since it was written (or its block is damaged)
  recordMisplaced,  // a record's bytes do not fit the place it would be written to
  withoutChecksum,  // made before backups carried a checksum, and not accepted as such
};

struct BackupCheckFailure {
  BackupRefusal refusal = BackupRefusal::tooShort;
  std::uint32_t record = 0;  // the record concerned (0-based), where one is
};

// What a restore shows the user when it refuses a file.
std::u16string backupRefusalText(const BackupCheckFailure& failure);

// The disk a backup file names in its header, read before the disk to
// restore it to is looked for; nothing in it is trusted further than that.
struct BackupTarget {
  std::u16string name;
  std::uint64_t diskSectors512 = 0;
  std::uint32_t sectorBytes = 0;  // 0: the file does not say
};
// Only the magic is checked: the disk is looked for before the file is
// taken apart against it.
std::variant<BackupTarget, BackupCheckFailure> readBackupTarget(std::span<const std::uint8_t> file);

using BackupCheck = std::variant<PartitionBackup, BackupCheckFailure>;

// Takes a backup file's bytes apart for a restore onto `disk`: the header,
// then every record, refused at the first thing that does not hold.
BackupCheck checkPartitionBackup(std::span<const std::uint8_t> file, const BackupDiskIdentity& disk);

}  // namespace orvicel
