// The whole carving walk over any bytes as a small volume. Analysers that
// believe whatever the unit says (any size, status, refined type, skip,
// resume position, camera item, playing time) stand in for real ones, so
// every path of the walk meets hostile answers. No item may start outside
// the volume or reach past its end, and every item names a type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "carving/types/catalogue.h"
#include "tests/carving/engine/engine_harness.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

template <typename T>
T field(const RawAnalysis& analysis, std::size_t offset) {
  T value{};
  std::memcpy(&value, analysis.unit.data() + offset, sizeof value);
  return value;
}

RawSize credulous(RawAnalysis& analysis) {
  constexpr RawHitStatus statuses[] = {RawHitStatus::verified, RawHitStatus::unverified, RawHitStatus::estimated,
                                       RawHitStatus::cutShort};
  RawHitOutcome& outcome = analysis.outcome;
  outcome.status = statuses[analysis.unit[24] % 4];
  outcome.refinedType = field<std::uint16_t>(analysis, 26);
  outcome.skipBytes = field<std::uint64_t>(analysis, 32);
  outcome.resumeOffset = field<std::uint64_t>(analysis, 40);
  if (analysis.unit[25] & 1) outcome.cameraItemType = field<std::uint16_t>(analysis, 48);
  outcome.durationMilliseconds = field<double>(analysis, 56);
  if (analysis.unit[25] & 2) outcome.foundName.assign(u"found.name");
  return field<std::uint64_t>(analysis, 16);
}

const test::TestCatalogue& credulousCatalogue() {
  static const test::TestCatalogue catalogue = [] {
    // Every type the dispatch can give a hit.
    test::TestCatalogue made;
    for (const RawFileType* type : rawTypeCatalogue()) {
      if (type->signatures.count != 0) made.analyse(type->index, &credulous);
    }
    return made;
  }();
  return catalogue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t unit = test::EngineHarness::unit;
  if (size < 1 + unit) return 0;
  const std::uint64_t bufferUnits = 1 + data[0] % 32;
  const std::uint64_t units = (size - 1) / unit;
  test::EngineHarness harness(units, credulousCatalogue());
  std::memcpy(harness.volume.data(), data + 1, harness.volume.size());
  harness.scanAll(bufferUnits);

  const std::uint64_t volumeBytes = units * unit;
  for (const ScanEntry& item : harness.items()) {
    check(item.sector.get() < units);
    check(item.size.get() <= volumeBytes - item.sector.get() * unit);
    check(findRawType(item.typeIndex.get()) != nullptr && item.typeIndex.get() != noRawType);
    check(item.kind == entryKindCarved);
  }
  return 0;
}
