// The backup file's checks over arbitrary bytes: they must refuse or accept
// without reading past them, what they accept must fit the disk, and a
// file accepted as checksummed must be exactly what the writer makes of
// its records (a change the checksum missed would show there).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>

#include "partition_repair/backup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvicel::BackupDiskIdentity disk{u"disk.img", 65536, 512};
  const orvicel::BackupCheck check = orvicel::checkPartitionBackup(std::span(data, size), disk);
  if (const auto* backup = std::get_if<orvicel::PartitionBackup>(&check)) {
    for (const orvicel::BackupRecord& record : backup->records) {
      if (record.firstSector + record.sectorCount > disk.sectorCount) std::abort();
      if (record.data.size() != std::size_t{record.sectorCount} * disk.sectorBytes) std::abort();
      if (record.data.size() > orvicel::backupAreaBytes) std::abort();
    }
    const std::vector<std::uint8_t> again = orvicel::encodePartitionBackup(*backup);
    if (backup->checksummed) {
      // The records as the file holds them (the header may differ in what
      // the reader ignores, and with it the checksum).
      const std::size_t records = size - sizeof(orvicel::BackupChecksumBlock);
      if (again.size() != size || !std::equal(again.begin() + 148, again.begin() + records, data + 148)) std::abort();
    } else if (again.size() != size + sizeof(orvicel::BackupChecksumBlock)) {
      std::abort();
    }
  } else {
    (void)orvicel::backupRefusalText(std::get<orvicel::BackupCheckFailure>(check));
  }
  return 0;
}
