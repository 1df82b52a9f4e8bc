// A region carved buffer by buffer: what a walk consumed past its buffer is
// never walked, a failed read ends the region where it began, and only the
// region's units are walked.
#include "carving/engine/region_walk.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "carving/types/type_indexes.h"
#include "tests/carving/engine/engine_harness.h"

namespace orvicel::test {
namespace {

using namespace std::string_view_literals;

constexpr std::uint32_t unit = EngineHarness::unit;
constexpr std::size_t bufferUnits = 16;
constexpr auto jpegHead = "\xFF\xD8\xFF\xE0"sv;
constexpr auto zipHead = "PK\x03\x04"sv;
constexpr auto psdHead = "8BPS"sv;

RawSize sizeAt16(RawAnalysis& analysis) {
  std::uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = size << 8 | analysis.unit[16 + i];
  return size;
}

TestCatalogue sizedCatalogue() {
  TestCatalogue catalogue;
  catalogue.analyse(raw_type::jpg, &sizeAt16);
  catalogue.analyse(raw_type::zip, &sizeAt16);
  return catalogue;
}

void plantFile(EngineHarness& harness, std::uint64_t atUnit, std::string_view head, std::uint64_t units) {
  harness.put(atUnit, 0, head);
  harness.putU64(atUnit, 16, units * unit);
}

// The harness's volume, failing every read that touches `badUnit`.
class FailingSource final : public CarveSource {
 public:
  FailingSource(std::span<const std::uint8_t> volume, std::uint64_t badUnit) : memory_(volume, unit), bad_(badUnit) {}
  std::uint32_t unitBytes() const override { return unit; }
  std::uint64_t unitCount() const override { return memory_.unitCount(); }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    if (firstUnit <= bad_ && bad_ < firstUnit + out.size() / unit) return false;
    return memory_.readUnits(firstUnit, out);
  }

 private:
  MemoryCarveSource memory_;
  std::uint64_t bad_;
};

std::vector<std::pair<std::uint64_t, std::uint64_t>> sectorsAndSizes(const EngineHarness& harness) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> found;
  for (const ScanEntry& item : harness.items()) found.emplace_back(item.sector.get(), item.size.get());
  return found;
}

using Items = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

TEST(RegionWalk, AFileRunningPastItsBufferIsSkippedAndTheWalkGoesOnBehindIt) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(400, catalogue);
  plantFile(harness, 5, zipHead, 40);    // to unit 45, past the next buffer
  plantFile(harness, 20, jpegHead, 2);   // inside the ZIP, in the next buffer
  plantFile(harness, 60, jpegHead, 3);
  MemoryCarveSource source(harness.volume, unit);
  std::vector<std::uint8_t> buffer(bufferUnits * unit);
  EXPECT_TRUE(carveRegion(harness.engine(), source, buffer, 0, 400));
  EXPECT_EQ(sectorsAndSizes(harness), (Items{{5, 40 * unit}, {60, 3 * unit}}));
}

TEST(RegionWalk, AFailedReadEndsTheRegionWhereItBegan) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(400, catalogue);
  harness.put(10, 0, psdHead);  // pending until the region ends
  plantFile(harness, 50, jpegHead, 3);
  FailingSource source(harness.volume, 40);  // in the third buffer, units 32 to 47
  std::vector<std::uint8_t> buffer(bufferUnits * unit);
  EXPECT_FALSE(carveRegion(harness.engine(), source, buffer, 0, 400));
  EXPECT_EQ(sectorsAndSizes(harness), (Items{{10, 22 * unit}}));
}

TEST(RegionWalk, OnlyTheRegionsUnitsAreWalked) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(400, catalogue);
  plantFile(harness, 50, jpegHead, 3);
  plantFile(harness, 150, jpegHead, 3);
  harness.put(190, 0, psdHead);  // ends with the region at 205, not the volume's end
  plantFile(harness, 300, jpegHead, 3);
  MemoryCarveSource source(harness.volume, unit);
  std::vector<std::uint8_t> buffer(bufferUnits * unit);
  EXPECT_TRUE(carveRegion(harness.engine(), source, buffer, 100, 205));
  EXPECT_EQ(sectorsAndSizes(harness), (Items{{150, 3 * unit}, {190, 15 * unit}}));
}

}  // namespace
}  // namespace orvicel::test
