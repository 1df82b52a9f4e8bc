// A region carved buffer by buffer: what a walk consumed past its buffer is
// never walked, a failed read ends the region where it began, and only the
// region's units are walked. In reverse: the windows of a range from the
// top down (20 MiB each, the last one shorter, none for an empty range),
// and a carve through them that finds what a forward carve finds, files
// across window edges too, with what a window leaves open closed at its end.
#include "carving/engine/region_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "carving/engine/reverse_region_walk.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/engine/engine_harness.h"
#include "tests/carving/engine/planted_heads.h"

namespace orvicel::test {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t bufferUnits = 16;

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

void plantFileOfUnits(EngineHarness& harness, std::uint64_t atUnit, std::string_view head, std::uint64_t units) {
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
  plantFileOfUnits(harness, 5, zipHead, 40);    // to unit 45, past the next buffer
  plantFileOfUnits(harness, 20, jpegHead, 2);   // inside the ZIP, in the next buffer
  plantFileOfUnits(harness, 60, jpegHead, 3);
  MemoryCarveSource source(harness.volume, unit);
  std::vector<std::uint8_t> buffer(bufferUnits * unit);
  EXPECT_TRUE(carveRegion(harness.engine(), source, buffer, 0, 400));
  EXPECT_EQ(sectorsAndSizes(harness), (Items{{5, 40 * unit}, {60, 3 * unit}}));
}

TEST(RegionWalk, AFailedReadEndsTheRegionWhereItBegan) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(400, catalogue);
  harness.put(10, 0, psdHead);  // pending until the region ends
  plantFileOfUnits(harness, 50, jpegHead, 3);
  FailingSource source(harness.volume, 40);  // in the third buffer, units 32 to 47
  std::vector<std::uint8_t> buffer(bufferUnits * unit);
  EXPECT_FALSE(carveRegion(harness.engine(), source, buffer, 0, 400));
  EXPECT_EQ(sectorsAndSizes(harness), (Items{{10, 22 * unit}}));
}

TEST(RegionWalk, OnlyTheRegionsUnitsAreWalked) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(400, catalogue);
  plantFileOfUnits(harness, 50, jpegHead, 3);
  plantFileOfUnits(harness, 150, jpegHead, 3);
  harness.put(190, 0, psdHead);  // ends with the region at 205, not the volume's end
  plantFileOfUnits(harness, 300, jpegHead, 3);
  MemoryCarveSource source(harness.volume, unit);
  std::vector<std::uint8_t> buffer(bufferUnits * unit);
  EXPECT_TRUE(carveRegion(harness.engine(), source, buffer, 100, 205));
  EXPECT_EQ(sectorsAndSizes(harness), (Items{{150, 3 * unit}, {190, 15 * unit}}));
}

using Windows = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Windows windowsOf(ReverseWindows windows) {
  Windows out;
  while (const auto window = windows.next()) out.emplace_back(window->first, window->end);
  return out;
}

struct WindowCase {
  const char* name;
  std::uint64_t start;
  std::uint64_t lower;
  std::uint32_t unitBytes;
  std::uint64_t count;
  Windows windows;
};

const WindowCase windowCases[] = {
    {"ThreeWindowsOf512ByteSectors", 100000, 0, 512, 3, {{59040, 100000}, {18080, 59040}, {0, 18080}}},
    {"OneShortWindowFromSectorZero", 30000, 0, 512, 1, {{0, 30000}}},
    {"FourKilobyteSectors", 12000, 0, 4096, 3, {{6880, 12000}, {1760, 6880}, {0, 1760}}},
    {"ExactlyTwoWindows", 81920, 0, 512, 2, {{40960, 81920}, {0, 40960}}},
    {"DownToALowerBound", 100000, 50000, 512, 2, {{59040, 100000}, {50000, 59040}}},
    {"AnEmptyRange", 0, 0, 512, 0, {}},
    {"ALowerBoundAboveTheStart", 100, 500, 512, 0, {}},
};

class ReverseWindowsTest : public testing::TestWithParam<WindowCase> {};

TEST_P(ReverseWindowsTest, CoverTheRangeFromTheTop) {
  const WindowCase& c = GetParam();
  const ReverseWindows windows(c.start, c.lower, reverseWindowUnits(c.unitBytes));
  EXPECT_EQ(windows.count(), c.count);
  EXPECT_EQ(windowsOf(windows), c.windows);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverseWindowsTest, testing::ValuesIn(windowCases),
                         [](const auto& param) { return std::string(param.param.name); });

Items sortedItems(const EngineHarness& harness) {
  Items found;
  for (const ScanEntry& item : harness.items()) found.emplace_back(item.sector.get(), item.size.get());
  std::sort(found.begin(), found.end());
  return found;
}

void plantSameFiles(EngineHarness& harness) {
  plantFileOfUnits(harness, 5, jpegHead, 3);
  plantFileOfUnits(harness, 95, zipHead, 30);   // across the edge at 100, into the window above
  plantFileOfUnits(harness, 199, jpegHead, 2);  // its last unit in the window above
  plantFileOfUnits(harness, 250, jpegHead, 4);
}

TEST(ReverseRegionWalk, FindsWhatAForwardCarveFindsAcrossWindowEdges) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness forward(300, catalogue);
  plantSameFiles(forward);
  MemoryCarveSource forwardSource(forward.volume, unit);
  std::vector<std::uint8_t> buffer(16 * unit);
  ASSERT_TRUE(carveRegion(forward.engine(), forwardSource, buffer, 0, 300));

  EngineHarness reverse(300, catalogue, RawNumbering::reverse);
  plantSameFiles(reverse);
  MemoryCarveSource reverseSource(reverse.volume, unit);
  std::vector<std::uint64_t> numbers;
  const auto done = [&](std::uint64_t number, const UnitWindow&) {
    numbers.push_back(number);
    return true;
  };
  EXPECT_EQ(carveRegionBackwards(reverse.engine(), reverseSource, buffer, ReverseWindows(300, 0, 100), done), 0u);
  EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(sortedItems(reverse), sortedItems(forward));
  EXPECT_EQ(sortedItems(reverse), (Items{{5, 3 * unit}, {95, 30 * unit}, {199, 2 * unit}, {250, 4 * unit}}));
  // The nearest to the start come first.
  EXPECT_EQ(reverse.items().front().sector.get(), 250u);
}

TEST(ReverseRegionWalk, WhatAWindowLeavesOpenEndsWithIt) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(300, catalogue, RawNumbering::reverse);
  harness.put(150, 0, psdHead);  // no analyser: pending until its window ends at 200
  MemoryCarveSource source(harness.volume, unit);
  std::vector<std::uint8_t> buffer(16 * unit);
  carveRegionBackwards(harness.engine(), source, buffer, ReverseWindows(300, 0, 100),
                       [](std::uint64_t, const UnitWindow&) { return true; });
  EXPECT_EQ(sortedItems(harness), (Items{{150, 50 * unit}}));
}

TEST(ReverseRegionWalk, StopsWhenTold) {
  const TestCatalogue catalogue = sizedCatalogue();
  EngineHarness harness(300, catalogue, RawNumbering::reverse);
  plantSameFiles(harness);
  MemoryCarveSource source(harness.volume, unit);
  std::vector<std::uint8_t> buffer(16 * unit);
  carveRegionBackwards(harness.engine(), source, buffer, ReverseWindows(300, 0, 100),
                       [](std::uint64_t number, const UnitWindow&) { return number < 1; });
  EXPECT_EQ(sortedItems(harness), (Items{{250, 4 * unit}}));
}

}  // namespace
}  // namespace orvicel::test
