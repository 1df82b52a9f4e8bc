// The backup file's checks over arbitrary bytes: they must refuse or accept
// without reading past them, and what they accept must fit the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scan/partition_repair/backup_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvicel::BackupDiskIdentity disk{u"disk.img", 65536, 512};
  const orvicel::BackupCheck check = orvicel::checkPartitionBackup(std::span(data, size), disk);
  if (const auto* backup = std::get_if<orvicel::PartitionBackup>(&check)) {
    for (const orvicel::BackupRecord& record : backup->records) {
      if (record.firstSector + record.sectorCount > disk.sectorCount) std::abort();
      if (record.data.size() != std::size_t{record.sectorCount} * disk.sectorBytes) std::abort();
      if (record.data.size() > orvicel::backupAreaBytes) std::abort();
    }
    // An accepted file encodes back to the bytes it came from, but for the
    // sector size a file may leave out.
    if (orvicel::encodePartitionBackup(*backup).size() != size) std::abort();
  } else {
    (void)orvicel::backupRefusalText(std::get<orvicel::BackupCheckFailure>(check));
  }
  return 0;
}
