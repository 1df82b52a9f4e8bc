/*
 * Checks the hex page cache and the hex view model against FakeByteSource, whose bytes follow
 * byteAt and whose reads are counted. The cache tests cover how blocks are sized from the cluster
 * size, that only prepared rows hold bytes, that scrolling inside a block already read costs no
 * read, that one page reads a bounded amount, and that a failed read shows zeros. The model tests
 * cover jumping to the end of a huge entry, reloading and clearing, dropping moves asked for
 * during a read, and the text lines drawn.
 */
#include "app/hex_view/hex_page_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/hex_view/hex_rows.h"
#include "app/hex_view/hex_view_model.h"
#include "tests/app/hex_view/fake_byte_source.h"
#include "tests/app/hex_view/gibibyte.h"

namespace orvicel {
namespace {

using test::byteAt;
using test::FakeByteSource;
using test::gib;

// Gives the row's true bytes, shortened for the partial last row and empty for rows past the end.
std::vector<std::byte> expectedRow(std::uint64_t size, std::uint64_t row) {
  std::vector<std::byte> bytes;
  for (std::uint32_t i = 0; i < hexRowValidBytes(size, row); ++i) bytes.push_back(byteAt(row * 16 + i));
  return bytes;
}

std::vector<std::byte> asVector(std::span<const std::byte> bytes) { return {bytes.begin(), bytes.end()}; }

// Sixteen clusters per block: 512 gives 8192 and 4096 gives 65536; 64 KiB clusters would give 1
// MiB, past the cap, so the cap is used; 0, and 128 (16 * 128 = 2048), both give hexSmallestBlock.
TEST(HexBlockBytes, SixteenClustersButNeverHuge) {
  EXPECT_EQ(hexBlockBytes(512), 8192u);
  EXPECT_EQ(hexBlockBytes(4096), 65536u);
  EXPECT_EQ(hexBlockBytes(64 * 1024), hexBlockCap);
  EXPECT_EQ(hexBlockBytes(32 * 1024 * 1024), hexBlockCap);
  EXPECT_EQ(hexBlockBytes(~0ull), hexBlockCap);
  EXPECT_EQ(hexBlockBytes(0), hexSmallestBlock);
  EXPECT_EQ(hexBlockBytes(128), hexSmallestBlock);
}

TEST(HexPageCache, RowsHoldTheSourcesBytesUpToThePartialLastRow) {
  // The last size fills three 8192-byte blocks and puts 5 bytes in a fourth.
  for (const std::uint64_t size : {1ull, 15ull, 16ull, 17ull, 8192ull * 3 + 5}) {
    SCOPED_TRACE(size);
    FakeByteSource source(size);
    HexPageCache cache(source, 8192);
    for (std::uint64_t row = 0; row < hexRowCount(size); row += 20) {
      cache.prepare(row, 20);
      // Windows near the end reach past hexRowCount; those rows must come back empty, as
      // expectedRow gives them.
      for (std::uint64_t shown = row; shown < row + 20; ++shown) {
        EXPECT_EQ(asVector(cache.row(shown)), expectedRow(size, shown)) << shown;
      }
    }
  }
}

TEST(HexPageCache, NothingForAnEmptyEntryOrRowsNotPrepared) {
  FakeByteSource empty(0);
  HexPageCache none(empty, 4096);
  none.prepare(0, 30);
  EXPECT_TRUE(none.row(0).empty());
  EXPECT_EQ(empty.reads(), 0u);

  FakeByteSource source(100'000);
  HexPageCache cache(source, 4096);
  cache.prepare(1000, 30);
  // Row 0 lies outside the prepared rows 1000..1029, so it has no bytes although the source holds
  // them.
  EXPECT_TRUE(cache.row(0).empty());
  EXPECT_FALSE(cache.row(1000).empty());
}

TEST(HexPageCache, ScrollingInsideTheBlocksReadCostsNoRead) {
  FakeByteSource source(1'000'000);
  HexPageCache cache(source, 8192);
  cache.prepare(0, 30);
  // An 8192-byte block holds 512 rows of 16, so rows 0..29 need block 0 only.
  EXPECT_EQ(source.reads(), 1u);
  for (std::uint64_t top = 1; top + 30 <= 512; ++top) cache.prepare(top, 30);
  EXPECT_EQ(source.reads(), 1u);
  // Rows 500..529 straddle the first two blocks: both are read, once.
  cache.prepare(500, 30);
  // The count goes from one read to three: block 0 is read again along with block 1.
  EXPECT_EQ(source.reads(), 3u);
  EXPECT_EQ(asVector(cache.row(529)), expectedRow(1'000'000, 529));
}

// The block size is bounded, and so is what one page holds: a window of
// any height reads no more than its rows and two blocks.
TEST(HexPageCache, APageReadsItsBlocksAndNoMore) {
  FakeByteSource source(100 * gib);
  HexPageCache cache(source, hexBlockBytes(32 * 1024 * 1024));
  // Asks for 0xFFFFFFFF rows from the middle; the bound below holds only if prepare takes no more
  // than hexMostPreparedRows of them.
  cache.prepare(hexRowCount(100 * gib) / 2, 0xFFFFFFFF);
  EXPECT_LE(source.bytesRead(), 2 * hexBlockCap + hexMostPreparedRows * 16);
}

TEST(HexPageCache, ABlockThatFailsShowsZerosAndTheNextBlocksStillShow) {
  FakeByteSource source(40'000);
  source.failBetween(5000, 6000);
  HexPageCache cache(source, 4096);
  cache.prepare(0, 1000);
  // The failure covers bytes 5000..5999 inside block 1 (4096..8191); row 313 spans 5008..5023, all
  // of them failed.
  const std::uint64_t failedRow = 5008 / 16;
  EXPECT_EQ(asVector(cache.row(failedRow)), std::vector<std::byte>(16));
  // The rest of that block is zero too: the read stopped at the failure.
  EXPECT_EQ(asVector(cache.row(8176 / 16)), std::vector<std::byte>(16));
  EXPECT_EQ(asVector(cache.row(8192 / 16)), expectedRow(40'000, 8192 / 16));
  // Row 311 spans 4976..4991, before the failure in the same block, so the bytes read ahead of it
  // stay.
  EXPECT_EQ(asVector(cache.row(4976 / 16)), expectedRow(40'000, 4976 / 16));
}

TEST(HexViewModel, ATenGibEntryJumpsToItsEndReadingOnlyTheLastPage) {
  auto owned = std::make_unique<FakeByteSource>(10 * gib + 7);
  FakeByteSource& source = *owned;
  HexViewModel model;
  model.load(std::move(owned), hexBlockBytes(4096), 40);
  EXPECT_EQ(asVector(model.row(0)), expectedRow(10 * gib + 7, 0));
  EXPECT_TRUE(model.scroll(HexScroll::bottom));
  const std::uint64_t last = hexRowCount(10 * gib + 7) - 1;
  // With 40 rows visible the top is 39 above the last row; 10 GiB + 7 leaves 7 bytes in that row.
  EXPECT_EQ(model.position().top(), last - 39);
  EXPECT_EQ(asVector(model.row(last)), expectedRow(10 * gib + 7, last));
  EXPECT_EQ(model.row(last).size(), 7u);
  // At most two blocks for the first page and two for the last; nothing between them is read.
  EXPECT_LE(source.bytesRead(), 4 * hexBlockBytes(4096));
}

TEST(HexViewModel, OnlyVisibleRowsAreGivenAndANewEntryStartsAtItsTop) {
  HexViewModel model;
  model.load(std::make_unique<FakeByteSource>(100'000), 4096, 10);
  model.scroll(HexScroll::pageDown);
  EXPECT_TRUE(model.row(9).empty());
  EXPECT_FALSE(model.row(10).empty());
  EXPECT_TRUE(model.row(20).empty());
  // Reloading puts the top back at 0; 17 bytes make a second row of 1 byte.
  model.load(std::make_unique<FakeByteSource>(17), 4096, 10);
  EXPECT_EQ(model.position().top(), 0u);
  EXPECT_EQ(model.row(1).size(), 1u);
  model.clear();
  EXPECT_EQ(model.size(), 0u);
  EXPECT_TRUE(model.row(0).empty());
}

// A source whose read runs the window's messages, as a device wait does:
// the moves it sees are dropped, and the read fills the blocks it began.
class PumpingSource final : public HexByteSource {
 public:
  explicit PumpingSource(HexViewModel& model) : model_(model) {}
  std::uint64_t size() const override { return 1'000'000; }
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    // Each move tried from inside the read, as a pumped message would try it, must return false.
    movedInside = movedInside || model_.scroll(HexScroll::bottom) || model_.scroll(HexScroll::pageDown);
    model_.clear();
    model_.resize(1);
    for (std::size_t i = 0; i < destination.size(); ++i) destination[i] = byteAt(offset + i);
    return destination.size();
  }
  bool movedInside = false;

 private:
  HexViewModel& model_;
};

TEST(HexViewModel, MovesAskedForDuringAReadAreDropped) {
  HexViewModel model;
  auto source = std::make_unique<PumpingSource>(model);
  PumpingSource& pumping = *source;
  model.load(std::move(source), 4096, 10);
  EXPECT_TRUE(model.scroll(HexScroll::pageDown));
  EXPECT_FALSE(pumping.movedInside);
  // The clear and resize(1) called inside the read were dropped too: the top and height are still
  // those the page down set.
  EXPECT_EQ(model.position().top(), 10u);
  EXPECT_EQ(model.position().visibleRows(), 10u);
  EXPECT_EQ(asVector(model.row(19)), expectedRow(1'000'000, 19));
}

// What the window draws: the partial last row with its blanks, nothing
// past it, and an offset column as wide as the last offset needs.
TEST(HexViewModel, LinesAreTheDrawnTextOfTheVisibleRows) {
  HexViewModel model;
  // 33 bytes make rows of 16, 16 and 1; row 2 starts at offset 32, shown as 0x20 in ten digits.
  model.load(std::make_unique<FakeByteSource>(33), 4096, 5);
  ASSERT_TRUE(model.line(2));
  EXPECT_EQ(model.line(2)->offset, u"0000000020");
  EXPECT_EQ(model.line(2)->data, hexRowText(expectedRow(33, 2)));
  EXPECT_FALSE(model.line(3));
  EXPECT_EQ(model.offsetColumnChars(), 10u);
  // The last offset, 0x1FFFFFFFFF0, needs 11 hex digits, so the column widens to 11.
  model.load(std::make_unique<FakeByteSource>(0x20000000000), 4096, 5);
  EXPECT_EQ(model.offsetColumnChars(), 11u);
  EXPECT_FALSE(model.line(5));
}

}  // namespace
}  // namespace orvicel
