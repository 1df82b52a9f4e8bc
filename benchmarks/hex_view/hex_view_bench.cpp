// The hex view opening a 10 GiB carved entry and jumping to its end, over
// a sparse image file: the target is under 50 ms, and the reads must be
// the last page's blocks only, never the entry up to its end. The counters
// say how many bytes the view read and that its last row holds the bytes
// written at the image's end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/hex_view/entry_bytes.h"
#include "app/hex_view/hex_rows.h"
#include "app/hex_view/hex_view_model.h"
#include "app/startup/program_wiring.h"
#include "benchmarks/support/benchmark_data.h"
#include "disk/mount.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/support/test_disk.h"

namespace orvicel {
namespace {

constexpr std::uint64_t entryBytes10GiB = (std::uint64_t{10} << 30) + 7;
constexpr std::uint64_t entrySector = 2048;
constexpr std::uint64_t imageBytes = entrySector * 512 + entryBytes10GiB + 4096;
constexpr std::uint32_t visibleRows = 40;

std::byte tailByte(std::uint64_t offset) { return static_cast<std::byte>((offset * 13) & 0xFF); }

// Holes everywhere but the entry's last 4 KiB, which hold a known pattern.
std::filesystem::path sparseImage() {
  const std::filesystem::path path = bench::benchmarkDataFolder() / "hex-view-sparse-10GiB.img";
  std::filesystem::remove(path);
  std::ofstream file(path, std::ios::binary);
  const std::uint64_t tailFrom = entrySector * 512 + entryBytes10GiB - 4096;
  file.seekp(static_cast<std::streamoff>(tailFrom));
  for (std::uint64_t offset = tailFrom; offset < tailFrom + 4096; ++offset) {
    file.put(static_cast<char>(tailByte(offset)));
  }
  file.close();
  std::filesystem::resize_file(path, imageBytes);
  return path;
}

void openTenGibCarvedEntryAndJumpToItsEnd(benchmark::State& state) {
  const std::filesystem::path image = sparseImage();
  SourceWithVolume& disk = test::testDisk();
  if (!mountVolume(disk.volume, {.where = {.imagePath = image.u16string()}, .load = MountLoad::kindOnly}).mounted) {
    state.SkipWithError("cannot mount the image");
    return;
  }
  const ProgramWiring wiring;
  ScanEntry carved;
  carved.kind = entryKindCarved;
  carved.sector.set(entrySector);
  carved.size.set(entryBytes10GiB);
  const std::uint64_t lastRow = hexRowCount(entryBytes10GiB) - 1;
  std::uint64_t blocksRead = 0;
  bool lastRowRight = true;
  for (auto _ : state) {
    HexViewModel model;
    model.load(entryBytes(fileSystemOf(disk.volume), disk.volume, wiring.saving().carved, nullptr, carved),
               hexBlockBytes(disk.volume.bytesPerCluster), visibleRows);
    model.scroll(HexScroll::bottom);
    const std::span<const std::byte> last = model.row(lastRow);
    for (std::size_t i = 0; i < last.size(); ++i) {
      lastRowRight = lastRowRight && last[i] == tailByte(entrySector * 512 + lastRow * 16 + i);
    }
    lastRowRight = lastRowRight && last.size() == entryBytes10GiB % 16;
    blocksRead = model.blocksRead();
  }
  const std::size_t block = hexBlockBytes(disk.volume.bytesPerCluster);
  state.counters["bytesRead"] = static_cast<double>(blocksRead * block);
  state.counters["lastRowRight"] = lastRowRight ? 1 : 0;
  if (!lastRowRight) state.SkipWithError("the last row does not hold the entry's last bytes");
  disk.source.closeSource();
  std::filesystem::remove(image);
}
BENCHMARK(openTenGibCarvedEntryAndJumpToItsEnd)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvicel

BENCHMARK_MAIN();
