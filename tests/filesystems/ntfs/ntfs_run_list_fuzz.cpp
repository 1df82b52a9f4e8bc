// Run lists of any content: every decoder stays inside the list, the
// mapping agrees with the runs, and every run re-encodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "filesystems/ntfs/cluster_status.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/run_list_codec.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> list(data, size);
  (void)orvicel::firstRunLcn(list);
  (void)orvicel::countDataRunClusters(list);
  require(orvicel::measureDataRuns(list).bytes <= size);
  (void)orvicel::walkDataRuns(list, 1000);

  // Positions count the clusters of runs with an offset; each maps into
  // the run that holds it.
  const auto extents = orvicel::runExtents(list);
  std::uint64_t position = 0;
  for (const auto& extent : extents) {
    if (extent.sparse) continue;
    const auto mapping = orvicel::mapVcnToLcn(list, position);
    require(mapping.count >= extent.length && mapping.lcn == extent.lcn);
    if (extent.length > ~std::uint64_t{0} - position) break;
    position += extent.length;
  }

  orvicel::DataRunReader reader(list);
  orvicel::DataRun run;
  std::uint64_t previousLcn = 0;
  while (reader.next(run)) {
    if (run.sparse) continue;
    std::uint8_t encoded[orvicel::maxEncodedRunBytes];
    const std::size_t n = orvicel::encodeDataRun(encoded, run.length, run.delta);
    require(n >= 3 && n <= sizeof encoded);
    orvicel::DataRun again;
    again.lcn = previousLcn;
    std::size_t cursor = 0;
    require(orvicel::decodeDataRun(std::span<const std::uint8_t>(encoded, n), cursor, again) == orvicel::RunDecode::run);
    require(cursor == n && again.length == run.length && again.lcn == run.lcn);
    previousLcn = run.lcn;
  }

  static orvicel::MountedVolume volume;
  if (volume.allocationBitmap.empty()) {
    volume.allocationBitmapBytes = 100;  // not a multiple of 8: the word test must stop before the end
    volume.allocationBitmap = orvicel::platform::PageMemory::allocate(100);
    std::memset(volume.allocationBitmap.data(), 0xF0, 100);
  }
  require(orvicel::ntfsFreeClusterPercent(volume, list) <= 100);
  return 0;
}
