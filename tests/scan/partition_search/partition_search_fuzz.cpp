// The partition search over arbitrary disks, deep and fast: it ends, lists
// every volume once, and every volume it lists starts on the disk. The
// disk repeats the fuzzer's sectors a few times over, so that the places a
// boot sector's fields point to land on bytes the fuzzer controls.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "scan/partition_search/partition_search.h"
#include "tests/disk/partitions/cyclic_disk.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

class IgnoredEvents : public orvicel::PartitionSearchEvents {
 public:
  void partitionListed(const orvicel::VolumeRecord&, std::size_t) override {}
  void listFull(const orvicel::VolumeRecord&) override {}
  void sectorPassStarting(std::uint64_t) override {}
  void progress(std::uint64_t, std::uint64_t) override {}
  void searchEnded(orvicel::PartitionSearchEnd, std::uint64_t) override {}
};

// Copies a held sector reaches at most this often: the search reads the
// whole disk, so the disk stays small.
constexpr std::uint64_t repeats = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t sectorBytes = (data[0] & 1) != 0 ? 4096 : 512;
  const bool fast = (data[0] & 2) != 0;
  const std::span<const std::uint8_t> sectors(data + 1, size - 1);
  const std::uint64_t held = sectors.size() / sectorBytes;
  orvicel::test::CyclicDisk disk(sectors, sectorBytes, held * repeats);
  IgnoredEvents events;
  orvicel::PartitionSearchControl control;
  orvicel::PartitionSearchSetup setup;
  setup.chunkBytes = 16 * sectorBytes;
  orvicel::PartitionSearch search(disk, setup, events, control);
  search.setDepth(fast ? orvicel::PartitionSearchDepth::fast : orvicel::PartitionSearchDepth::deep);
  const orvicel::PartitionSearchEnd end = search.run();
  const orvicel::PartitionSearchState state = search.snapshot();
  require(end == (held == 0 ? orvicel::PartitionSearchEnd::unreadable : orvicel::PartitionSearchEnd::finished));
  require(state.found.size() <= orvicel::FoundPartitionList::capacity);
  for (std::size_t i = 0; i < state.found.size(); ++i) {
    const orvicel::VolumeRecord& record = state.found[i];
    require(record.startSector.get() < disk.sectorCount());
    require(record.sectorCount.get() != 0);
    for (std::size_t j = 0; j < i; ++j)
      require(state.found[j].startSector.get() != record.startSector.get() ||
              state.found[j].fileSystemName.get() != record.fileSystemName.get());
  }
  return 0;
}
