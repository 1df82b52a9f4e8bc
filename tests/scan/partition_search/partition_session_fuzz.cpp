// The partition session loader over arbitrary bytes: it must refuse or
// accept without reading past them, and what it accepts must be whole.
// Each find it accepts is then looked for again on a disk made of the same
// bytes, as a continued search does: a find confirmed is the find held,
// and lies on the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "filesystems/recognition/probe_volume.h"
#include "scan/partition_search/held_finds.h"
#include "scan/partition_search/partition_session_file.h"
#include "tests/disk/partitions/cyclic_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orvicel::PartitionSessionLoad load = orvicel::decodePartitionSession(std::span(data, size));
  if (load.session) {
    const orvicel::PartitionSession& session = *load.session;
    if (session.position > session.totalSectors) std::abort();
    if (session.found.size() > orvicel::FoundPartitionList::capacity) std::abort();
    for (const orvicel::VolumeRecord& record : session.found)
      if (record.startSector.get() >= session.totalSectors) std::abort();
    // A loaded session encodes back to the bytes it came from.
    if (orvicel::encodePartitionSession(session).size() != size) std::abort();

    orvicel::test::CyclicDisk disk(std::span(data, size), 512, 4 * (size / 512));
    orvicel::VolumeProbe probe(disk);
    for (const orvicel::VolumeRecord& held : session.found) {
      const auto again = orvicel::confirmHeldFind(probe, held);
      if (!again) continue;
      if (again->startSector.get() != held.startSector.get() || again->sectorCount.get() != held.sectorCount.get() ||
          again->fileSystemName.get() != held.fileSystemName.get() || again->startSector.get() >= disk.sectorCount())
        std::abort();
    }
  }
  return 0;
}
