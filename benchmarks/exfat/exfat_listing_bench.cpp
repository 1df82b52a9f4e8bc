// Listing the folder of 10,000 files of the exfat-10k fixture (made by the
// exFAT driver of another system: 50,000 entries, 1.5 MiB of folder) with
// find-first / find-next, as the explorer lists it, from the mounted image
// in the page cache. The target is 20 ms per listing; plain read() of the
// image in 1 MiB pieces is the machine's limit for the folder's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "benchmarks/support/plain_read_limit.h"
#include "disk/disk_source.h"
#include "disk/mount.h"
#include "tests/support/test_disk.h"
#include "filesystems/exfat/exfat_find.h"
#include "filesystems/listing/display_filter_flags.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/support/test_paths.h"
#include "tests/support/no_content_checks.h"

namespace orvicel {
namespace {

struct Listed {
  std::int64_t records = 0;  // 0: the folder did not open
  std::uint32_t folderBytes = 0;
};

Listed listOnce(const ExfatFolderRef& folder) {
  ScanEntry record;
  std::uint32_t index = 0;
  Listed listed;
  std::int32_t arrayBytes = 0;
  auto handle =
      exfatFindFirst(test::testDisk().volume, test::noContentChecks(), nullptr, folder, record, exfatModeFullChecks, index, listed.folderBytes, arrayBytes, noDisplayFilter, {});
  if (!handle) return listed;
  listed.records = 1;
  while (exfatFindNext(*handle, record, exfatModeFullChecks, index) == FindNext::found) ++listed.records;
  exfatCloseDir(std::move(handle));
  return listed;
}

// The first folder listed in the root.
std::unique_ptr<ExfatFolderRef> firstFolderOfRoot() {
  ScanEntry record;
  std::uint32_t index = 0;
  std::uint32_t size = 0;
  std::int32_t arrayBytes = 0;
  auto handle = exfatFindFirst(test::testDisk().volume, test::noContentChecks(), nullptr, exfatFolderById(test::testDisk().volume.rootCluster), record, exfatModeFullChecks, index, size,
                               arrayBytes, noDisplayFilter, {});
  std::unique_ptr<ExfatFolderRef> folder;
  while (handle && !folder) {
    if ((record.attribute & attributeFolder) != 0 && record.kind != entryKindDotRecord) {
      folder = std::make_unique<ExfatFolderRef>(exfatFolderOf(record));
    }
    if (exfatFindNext(*handle, record, exfatModeFullChecks, index) != FindNext::found) break;
  }
  exfatCloseDir(std::move(handle));
  return folder;
}

void listFolderOfFixtureImage(benchmark::State& state) {
  const auto image = test::fixtureImage("exfat-10k");
  if (!mountVolume(test::testDisk().volume, {.where = {.imagePath = test::toUtf16(image)}}).mounted) {
    state.SkipWithError("the fixture image did not mount");
    return;
  }
  const auto folder = firstFolderOfRoot();
  const Listed first = folder ? listOnce(*folder) : Listed{};
  if (first.records == 0) {
    state.SkipWithError("the fixture has no folder in its root");
    test::testDisk().source.closeSource();
    return;
  }
  const double limit = bench::plainReadBytesPerSecond(image, 1 << 20);
  Listed listed;
  bench::runAgainstPlainRead(state, first.folderBytes, limit, [&] {
    listed = listOnce(*folder);
    return listed.records != 0;
  });
  state.counters["records"] = static_cast<double>(listed.records);
  test::testDisk().source.closeSource();
}
BENCHMARK(listFolderOfFixtureImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel
