#include "partition_repair/backup_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>

#include "core/case_tables.h"
#include "core/crc32.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

constexpr char backupMagic[4] = {'O', 'V', 'B', 'K'};
constexpr char checksumMagic[4] = {'O', 'V', 'B', 'C'};

std::u16string storedNameOf(const PartitionBackupHeader& header) {
  std::u16string name;
  for (const auto& unit : header.name) {
    if (unit.get() == 0) break;
    name.push_back(static_cast<char16_t>(unit.get()));
  }
  return name;
}

BackupCheckFailure refused(BackupRefusal refusal, std::uint32_t record = 0) { return {refusal, record}; }

// The bytes the checksum block vouches for, when it is there and holds.
std::optional<std::span<const std::uint8_t>> checkedPart(std::span<const std::uint8_t> file, std::uint32_t count) {
  if (file.size() < sizeof(PartitionBackupHeader) + sizeof(BackupChecksumBlock)) return std::nullopt;
  const std::size_t covered = file.size() - sizeof(BackupChecksumBlock);
  BackupChecksumBlock block;
  std::memcpy(&block, file.data() + covered, sizeof block);
  const std::span<const std::uint8_t> part = file.first(covered);
  if (std::memcmp(block.magic, checksumMagic, sizeof checksumMagic) != 0 || block.recordCount.get() != count ||
      block.coveredBytes.get() != covered || block.reserved.get() != 0 || block.crc.get() != crc32(part))
    return std::nullopt;
  return part;
}

// Reads the records after the header, up to the end of `file` (without
// the checksum block).
BackupCheck readRecords(std::span<const std::uint8_t> file, std::uint32_t count, const BackupDiskIdentity& disk,
                        PartitionBackup backup) {
  std::size_t at = sizeof(PartitionBackupHeader);
  for (std::uint32_t index = 0; index < count; ++index) {
    if (file.size() - at < backupRecordHeadBytes) return refused(BackupRefusal::recordCut, index);
    BackupRecord record;
    record.firstSector = loadLittleEndian<std::uint64_t>(file.data() + at);
    record.sectorCount = loadLittleEndian<std::uint32_t>(file.data() + at + 8);
    at += backupRecordHeadBytes;
    if (record.sectorCount == 0) return refused(BackupRefusal::emptyRecord, index);
    // Checked before the product is formed: the count is a hostile u32.
    if (record.sectorCount > backupAreaBytes / disk.sectorBytes) return refused(BackupRefusal::recordTooLarge, index);
    const std::size_t bytes = std::size_t{record.sectorCount} * disk.sectorBytes;
    if (file.size() - at < bytes) return refused(BackupRefusal::recordCut, index);
    if (record.firstSector >= disk.sectorCount || record.sectorCount > disk.sectorCount - record.firstSector)
      return refused(BackupRefusal::recordOutsideDisk, index);
    for (const BackupRecord& earlier : backup.records) {
      const bool apart = record.firstSector + record.sectorCount <= earlier.firstSector ||
                         earlier.firstSector + earlier.sectorCount <= record.firstSector;
      if (!apart) return refused(BackupRefusal::recordsOverlap, index);
    }
    record.data.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    at += bytes;
    backup.records.push_back(std::move(record));
  }
  if (at != file.size()) return refused(BackupRefusal::bytesAfterRecords);
  return backup;
}

}  // namespace

std::uint64_t BackupDiskIdentity::sizeIn512() const {
  // A disk's size in bytes fits 64 bits for any sector count a device reports.
  return sectorCount / 512 * sectorBytes + sectorCount % 512 * sectorBytes / 512;
}

std::u16string backupStoredName(std::u16string_view name) {
  if (name.size() > backupNameUnits) name.remove_prefix(name.size() - backupNameUnits);
  return std::u16string(name);
}

std::vector<std::uint8_t> encodePartitionBackup(const PartitionBackup& backup) {
  PartitionBackupHeader header{};
  std::memcpy(header.magic, backupMagic, sizeof backupMagic);
  header.diskSectors512.set(backup.disk.sizeIn512());
  const std::u16string name = backupStoredName(backup.disk.name);
  for (std::size_t i = 0; i < name.size(); ++i) header.name[i].set(name[i]);
  header.recordCount.set(static_cast<std::uint32_t>(backup.records.size()));
  header.sectorBytes.set(static_cast<std::uint16_t>(backup.disk.sectorBytes));
  header.integrity.set(backupWithChecksum);

  std::vector<std::uint8_t> file(sizeof header);
  std::memcpy(file.data(), &header, sizeof header);
  for (const BackupRecord& record : backup.records) {
    std::array<std::uint8_t, backupRecordHeadBytes> head{};
    storeLittleEndian<std::uint64_t>(head.data(), record.firstSector);
    storeLittleEndian<std::uint32_t>(head.data() + 8, record.sectorCount);
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), record.data.begin(), record.data.end());
  }
  BackupChecksumBlock block{};
  std::memcpy(block.magic, checksumMagic, sizeof checksumMagic);
  block.recordCount.set(header.recordCount.get());
  block.coveredBytes.set(file.size());
  block.crc.set(crc32(file));
  const auto* blockBytes = reinterpret_cast<const std::uint8_t*>(&block);
  file.insert(file.end(), blockBytes, blockBytes + sizeof block);
  return file;
}

std::variant<BackupTarget, BackupCheckFailure> readBackupTarget(std::span<const std::uint8_t> file) {
  if (file.size() < sizeof(PartitionBackupHeader)) return refused(BackupRefusal::tooShort);
  PartitionBackupHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.magic, backupMagic, sizeof backupMagic) != 0) return refused(BackupRefusal::notABackup);
  return BackupTarget{storedNameOf(header), header.diskSectors512.get(), header.sectorBytes.get()};
}

BackupCheck checkPartitionBackup(std::span<const std::uint8_t> file, const BackupDiskIdentity& disk) {
  const auto target = readBackupTarget(file);
  if (const auto* failure = std::get_if<BackupCheckFailure>(&target)) return *failure;
  PartitionBackupHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  const std::uint32_t count = header.recordCount.get();
  if (count == 0 || count > maxBackupRecords) return refused(BackupRefusal::badRecordCount);
  if (disk.sectorBytes < 512 || (header.sectorBytes.get() != 0 && header.sectorBytes.get() != disk.sectorBytes))
    return refused(BackupRefusal::otherSectorSize);
  if (!sameNameIgnoringCase(storedNameOf(header), backupStoredName(disk.name)))
    return refused(BackupRefusal::otherDiskName);
  if (header.diskSectors512.get() != disk.sizeIn512()) return refused(BackupRefusal::otherDiskSize);

  PartitionBackup backup;
  backup.disk = disk;
  backup.checksummed = header.integrity.get() != 0;
  if (backup.checksummed) {
    // A value other than the one written is damage too.
    const auto part = header.integrity.get() == backupWithChecksum ? checkedPart(file, count) : std::nullopt;
    if (!part) return refused(BackupRefusal::checksumFails);
    file = *part;
  }
  return readRecords(file, count, disk, std::move(backup));
}

std::u16string backupRefusalText(const BackupCheckFailure& failure) {
  struct Reason {
    std::u16string_view text;
    bool namesRecord;
  };
  // In the order of BackupRefusal.
  static constexpr Reason reasons[] = {
      {u"The file is too short to be a backup file.", false},
      {u"The file is not a partition backup file.", false},
      {u"The file's record count is not possible in a backup file.", false},
      {u"The file ends inside a record.", true},
      {u"The file holds more bytes than its records.", false},
      {u"The backup was made on a disk of another sector size.", false},
      {u"The backup was made of another disk.", false},
      {u"The backup was made of a disk of another size.", false},
      {u"A record holds no sectors.", true},
      {u"A record is larger than any boot area a backup holds.", true},
      {u"A record lies beyond the end of the disk.", true},
      {u"Two records hold the same sectors.", true},
      {u"The file has changed since it was written: its checksum does not hold.", false},
      {u"A record's bytes do not fit the place it would be written to.", true},
      {u"The file carries no checksum: nothing shows that it is whole.", false},
  };
  static_assert(std::size(reasons) == static_cast<std::size_t>(BackupRefusal::withoutChecksum) + 1);
  const Reason& reason = reasons[static_cast<std::size_t>(failure.refusal)];
  std::array<char16_t, 160> buffer{};
  TextWriter out(buffer);
  out.append(reason.text);
  if (reason.namesRecord) {
    out.append(u" (record ");
    appendDecimal(out, std::int64_t{failure.record} + 1);
    out.put(u')');
  }
  out.append(u" Nothing was written.");
  return std::u16string(buffer.data(), std::min(out.length(), buffer.size() - 1));
}

}  // namespace orvicel
