// Partition tables on arbitrary bytes: the MBR, the EBR chain and the GPT
// walks end, and every slot they give lies on the disk.
#include <cstddef>
#include <cstdint>

#include "disk/partitions/partition_layout.h"
#include "disk/partitions/rebuilt_table.h"
#include "tests/disk/partitions/cyclic_disk.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::CyclicDisk disk = orvicel::test::cyclicDiskFromFuzz(data, size);
  const orvicel::PartitionLayout layout = orvicel::readPartitionLayout(disk);
  const std::uint64_t capacity = disk.sectorCount();
  // Four primaries, two entries per EBR, and the largest GPT entry array.
  require(layout.slots.size() <= 4 + 2 * orvicel::maxEbrSteps + orvicel::gptMaxArrayBytes / 128);
  orvicel::RebuiltTable table;
  for (const orvicel::PartitionSlot& slot : layout.slots) {
    if (slot.origin == orvicel::SlotOrigin::wholeDisk) {
      require(slot.start == 0 && layout.slots.size() == 1);
      continue;
    }
    require(slot.start != 0 && slot.start < capacity);
    require(slot.count <= capacity - slot.start);
    require(slot.mbrEntry.has_value() != slot.gptEntry.has_value());
    require(!slot.mbrEntry || !orvicel::isExtendedType(slot.mbrEntry->type()));
    table.addVolume(0x07, slot.start, slot.count);
  }
  require(table.rows().size() <= orvicel::RebuiltTable::capacity);
  return 0;
}
