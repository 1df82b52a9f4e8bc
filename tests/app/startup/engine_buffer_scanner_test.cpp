// The engine behind the deep scan: runs of free clusters that do not follow
// each other are regions of their own.
#include "app/startup/engine_buffer_scanner.h"

#include <gtest/gtest.h>

#include "carving/types/type_indexes.h"
#include "tests/carving/engine/engine_harness.h"

namespace orvicel::test {
namespace {

using namespace std::string_view_literals;

TEST(EngineBufferScanner, AHitOpenAtTheEndOfARunEndsThereWhenTheNextRunLiesElsewhere) {
  const TestCatalogue catalogue;
  EngineHarness harness(200, catalogue);
  harness.put(10, 0, "8BPS"sv);   // a PSD in the first run
  harness.put(120, 0, "8BPS"sv);  // and one in the run after the gap
  EngineBufferScanner scanner(harness.engine());
  const auto run = [&](std::uint64_t first, std::uint64_t units) {
    return scanner.scanBuffer(first, std::span<const std::uint8_t>(harness.volume).subspan(first * 512, units * 512));
  };
  EXPECT_EQ(run(0, 16), 16u);
  EXPECT_EQ(run(16, 16), 16u);  // follows on: the PSD stays open
  EXPECT_TRUE(harness.items().empty());
  EXPECT_EQ(run(100, 40), 40u);
  scanner.finishScan();
  const auto items = harness.items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].sector.get(), 10u);
  EXPECT_EQ(items[0].size.get(), 22u * 512);
  EXPECT_EQ(items[0].status, 0xFF);
  EXPECT_EQ(items[1].sector.get(), 120u);
  EXPECT_EQ(items[1].size.get(), 20u * 512);
}

// The user aborts while a PSD's end is still open: the scan stops without
// finishing, and the PSD is not listed sized to wherever the walk stood.
TEST(EngineBufferScanner, AnAbortWhileAHitIsOpenListsNothingHalfMade) {
  const TestCatalogue catalogue;
  EngineHarness harness(200, catalogue);
  harness.put(10, 0, "8BPS"sv);
  harness.put(40, 0, "8BPS"sv);
  EngineBufferScanner scanner(harness.engine());
  const auto run = [&](std::uint64_t first, std::uint64_t units) {
    return scanner.scanBuffer(first, std::span<const std::uint8_t>(harness.volume).subspan(first * 512, units * 512));
  };
  run(0, 16);
  ASSERT_TRUE(harness.items().empty());
  harness.stop = true;
  run(16, 32);
  EXPECT_TRUE(harness.items().empty()) << "the walk after the abort listed what it met";
}

}  // namespace
}  // namespace orvicel::test
