// Volume recognition on arbitrary disks: the probe, the listing of a disk's
// volumes and the lost-partition search end within their budgets, and what
// they report lies on the disk.
#include <cstddef>
#include <cstdint>

#include "filesystems/recognition/lost_partitions.h"
#include "filesystems/recognition/volume_enumeration.h"
#include "tests/disk/partitions/cyclic_disk.h"

namespace {

// Traps instead of asserting, so a broken condition is reported as a crash even where assert is
// compiled out.
void require(bool condition) {
  if (!condition) __builtin_trap();
}

// A record must start inside the disk (unless the disk is empty), have 512 to 4096 bytes per
// sector, and have a label that fits its field.
void checkRecord(const orvicel::VolumeRecord& record, std::uint64_t capacity) {
  require(record.startSector.get() < capacity || capacity == 0);
  const std::uint32_t bytes = record.bytesPerSector.get();
  require(bytes >= 512 && bytes <= 4096);
  require(record.displayLabel.get().size() <= decltype(record.displayLabel)::capacity());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::CyclicDisk disk = orvicel::test::cyclicDiskFromFuzz(data, size);
  orvicel::VolumeProbe probe(disk);
  orvicel::DamagedBootList damaged;
  // One damaged list is shared by the listing and the search, so its cap must hold across both.
  probe.damagedBoots = &damaged;
  const std::uint64_t capacity = disk.sectorCount();

  // With a room of 128, the listing may return at most 128 volumes.
  const orvicel::DiskVolumes listed = orvicel::enumeratePartitions(probe, {}, u"", 128);
  require(listed.volumes.size() <= 128);
  for (const orvicel::VolumeRecord& record : listed.volumes) checkRecord(record, capacity);

  const orvicel::LostPartitionSearch search = orvicel::searchLostPartitions(probe, {}, u"", 128);
  // The search may overrun its probe budget by at most one probe.
  require(search.probes <= orvicel::lostPartitionProbeBudget + 1);
  require(search.table.rows().size() <= orvicel::RebuiltTable::capacity);
  for (const orvicel::VolumeRecord& record : search.volumes) checkRecord(record, capacity);
  require(damaged.records().size() <= orvicel::DamagedBootList::capacity);
  return 0;
}
