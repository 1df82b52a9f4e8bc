/*
 * Carves a mounted volume for the test driver and writes one JSON line per carved item to stdout.
 * carveVolume checks the output folder, builds a silent carving over the volume and wraps its
 * source so that each item found goes to a pool of writer threads. It runs the scan forward or
 * backwards through carveUnits, then collects writers.finish() and prints each item. The exit
 * value is 0 only when the whole region was read and every item was saved.
 */
#include "tests/driver/carve_command.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "carving/engine/carving_scan.h"
#include "carving/engine/region_walk.h"
#include "carving/engine/reverse_region_walk.h"
#include "carving/engine/volume_carve_source.h"
#include "carving/types/catalogue.h"
#include "platform/folders.h"
#include "platform/utf.h"
#include "scan/exploration.h"
#include "tests/driver/carved_item_writers.h"
#include "tests/driver/json_line.h"
#include "tests/driver/volume_carving.h"

namespace orvicel::test {
namespace {

// What a scan thread hands the engine at once.
constexpr std::size_t scanBufferBytes = 1 << 20;

bool carveUnits(CarvingEngine& engine, CarveSource& source, const CarveDirection& direction) {
  std::vector<std::uint8_t> buffer(scanBufferBytes);
  if (!direction.reverse) {
    // Forward is one pass over units 0 to unitCount; true when the whole region was read.
    if (carveRegion(engine, source, buffer, 0, source.unitCount())) return true;
    std::fputs("orvicel-driver: a sector of the region is unreadable; carved up to it\n", stderr);
    return false;
  }
  const std::uint64_t units = source.unitCount();
  // Backwards starts one unit past `from`, so that unit is included; from 99 of 1000 units starts
  // at 100. An absent or out-of-range `from` starts at the end.
  const std::uint64_t start = direction.from && *direction.from < units ? *direction.from + 1 : units;
  // A window of 0 means the default window for the unit size.
  const std::uint64_t window = direction.windowSectors != 0 ? direction.windowSectors : reverseWindowUnits(source.unitBytes());
  const auto everyWindow = [](std::uint64_t, const UnitWindow&) { return true; };
  // everyWindow accepts each window; a zero return means no window met an unreadable unit.
  if (carveRegionBackwards(engine, source, buffer, ReverseWindows(start, 0, window), everyWindow) == 0) return true;
  std::fputs("orvicel-driver: a sector of a window is unreadable; each such window carved up to it\n", stderr);
  return false;
}

// Writers beside the walk: as many as the machine has cores to spare, four
// at most (more only contend for the output folder and the page cache).
unsigned writerThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // 8 cores give 7, clamped to 4; 2 cores give 1; a count of 1 or 0 (unknown) also gives 1.
  return std::clamp(cores > 1 ? cores - 1 : 1U, 1U, 4U);
}

}  // namespace

int carveVolume(const ProgramWiring& wiring, MountedVolume& volume, const VolumeOpener& openVolume,
                std::string_view outputFolder, const CarveDirection& direction) {
  // Without its folder every item would fail through all its numbered names.
  const std::u16string folder = platform::utf8ToUtf16(outputFolder);
  if (!platform::isFolder(folder)) {
    std::fputs("orvicel-driver: the output folder does not exist\n", stderr);
    return 1;
  }
  Exploration exploration;
  SilentVolumeCarving silent(wiring, volume, exploration);
  VolumeCarving& carving = silent.carving;
  CarvedItemWriters writers(wiring.saving(), openVolume, exploration.lists, folder, writerThreads());
  HandingOverSource source(carving.source, writers);
  // A read failure still lets the items already found be printed.
  int result = carveUnits(carving.scan.engine(), source, direction) ? 0 : 1;
  for (const CarvedItem& item : writers.finish()) {
    JsonLine line;
    line.text("type", rawEntryExtensionW(item.entry))
        .number("sector", item.entry.sector.get())
        .number("size", item.entry.size.get())
        .number("status", item.entry.status)
        .text("name", item.name);
    if (const std::optional<std::u16string> file = item.file()) {
      line.text("file", *file);
    } else {
      line.flag("saved", false);
      // An item with no file is printed with saved false and makes the exit value 1.
      result = 1;
    }
    std::fputs(line.finish().c_str(), stdout);
  }
  return result;
}

}  // namespace orvicel::test
