#include "filesystems/search/marker_finders.h"
#include "tests/support/byte_finders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/filesystems/search/search_test_bytes.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
using test::bytesOf;
using test::placed;

std::uint32_t sizeOf(const std::vector<std::uint8_t>& buffer) { return static_cast<std::uint32_t>(buffer.size()); }

TEST(MarkerFinders, SingleBytesAreCountedFromOne) {
  struct Case {
    std::string_view buffer;
    std::uint8_t value;
    std::int64_t position;
  };
  const Case cases[] = {
      {"!abc", '!', 1}, {"abc!", '!', 4},      {"abc", '!', -1},     {"", '!', -1},
      {"a!b!", '!', 2}, {"ab\0c"sv, 0x00, 3}, {"\xFF", 0xFF, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.buffer << "' " << unsigned{c.value});
    const std::vector<std::uint8_t> buffer = bytesOf(c.buffer);
    EXPECT_EQ(findByte(buffer.data(), sizeOf(buffer), c.value), c.position);
  }
  const std::vector<std::uint8_t> text = bytesOf("text!\x1A"sv);
  EXPECT_EQ(findExclamation(text.data(), sizeOf(text)), 5);
  EXPECT_EQ(findCtrlZ(text.data(), sizeOf(text)), 6);
  EXPECT_EQ(findCtrlZ(nullptr, 0), -1);
  EXPECT_EQ(findExclamation(nullptr, 0), -1);
}

TEST(MarkerFinders, JpegEndIsTheD9OfTheFirstFfD9) {
  struct Case {
    std::vector<std::uint8_t> buffer;
    std::int64_t offset;
  };
  const Case cases[] = {
      {placed(40, 0x00, 3, {0xFF, 0xD9}), 4},
      {placed(8, 0x00, 3, {0xFF, 0xD9}), 4},  // shorter than one 16-byte step
      {placed(40, 0x00, 3, {0xD9}), -1},
      {{0xD9, 0xFF}, -1},  // the first byte has no predecessor
      {{0xFF, 0xFF, 0xD9}, 2},
      {{0xFF, 0xD9}, 1},
      {{0xFF}, -1},
      {{}, -1},
      {placed(40, 0x00, 15, {0xFF, 0xD9}), 16},  // across a step boundary
      {placed(40, 0x00, 38, {0xFF, 0xD9}), 39},  // the buffer's last byte
      {placed(40, 0xD9, 39, {0xFF}), -1},
      {placed(40, 0xFF, 20, {0xD9, 0xD9}), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(findJpegEnd(c.buffer.data(), sizeOf(c.buffer)), c.offset);
  }
}

constexpr std::size_t none = SIZE_MAX;

// 'x' bytes, zero from zerosFrom on, and "%EOF" (cut by the end) at eofAt.
std::vector<std::uint8_t> pdfTail(std::size_t size, std::size_t eofAt, std::size_t zerosFrom) {
  std::vector<std::uint8_t> buffer(size, 'x');
  for (std::size_t i = zerosFrom; i < size; ++i) {
    buffer[i] = 0;
  }
  for (std::size_t i = 0; i < 4 && eofAt < size && eofAt + i < size; ++i) {
    buffer[eofAt + i] = static_cast<std::uint8_t>("%EOF"[i]);
  }
  return buffer;
}

TEST(MarkerFinders, PdfEndIsTheFirstEofOrLongZeroRun) {
  struct Case {
    std::size_t size;
    std::size_t eofAt;
    std::size_t zerosFrom;
    std::int64_t result;
  };
  const Case cases[] = {
      {4096, 100, 2000, 101},
      {4096, 3000, 2000, 2030},   // blocks sit at 16k + 15: 2015 is the first after 2000
      {4096, 2000, 0, 30},        // zeros from the start: the block at 15
      {4096, none, 20, 46},       // the block at 15 is not all zero
      {15 + 1856, none, 0, 30},   // the run just reaches the end
      {15 + 1855, none, 0, -1},   // one byte short
      {4, 0, none, 1},            // "%EOF" alone
      {5, 1, none, 2},
      {3, 0, none, -1},           // "%EO"
      {200, 196, none, 197},      // "%EOF" ending on the last byte
      {200, 197, none, -1},       // cut off by the end
      {4096, none, none, -1},
      {0, none, none, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " %EOF " << c.eofAt << " zeros " << c.zerosFrom);
    const std::vector<std::uint8_t> buffer = pdfTail(c.size, c.eofAt, c.zerosFrom);
    EXPECT_EQ(findPdfEof(buffer.data(), sizeOf(buffer)), c.result);
  }
}

TEST(MarkerFinders, PdfZeroRunNeedsItsWordsEvery256BytesZero) {
  std::vector<std::uint8_t> zeros(4096, 0);
  zeros[15 + 1808 + 3] = 1;  // the last word the block at 15 needs
  EXPECT_EQ(findPdfEof(zeros.data(), sizeOf(zeros)), 46);
  zeros[15 + 1808 + 4] = 1;  // just past that word: the block at 15 is fine
  zeros[15 + 1808 + 3] = 0;
  EXPECT_EQ(findPdfEof(zeros.data(), sizeOf(zeros)), 30);
  zeros[15 + 16 + 256] = 1;  // the second word
  EXPECT_EQ(findPdfEof(zeros.data(), sizeOf(zeros)), 46);
}

// The finder looks ahead in chunks; both kinds of end must be found where
// they straddle a chunk's end.
TEST(MarkerFinders, PdfEndIsFoundAcrossChunkBoundaries) {
  const std::size_t size = 200 * 1024;
  for (const std::size_t eofAt : {65534u, 65535u, 131070u}) {
    const std::vector<std::uint8_t> buffer = pdfTail(size, eofAt, none);
    EXPECT_EQ(findPdfEof(buffer.data(), sizeOf(buffer)), static_cast<std::int64_t>(eofAt) + 1) << eofAt;
  }
  for (const std::size_t zerosFrom : {65520u, 65537u, 130000u}) {
    const std::vector<std::uint8_t> buffer = pdfTail(size, none, zerosFrom);
    const std::size_t block = zerosFrom / 16 * 16 + 15;  // the first block at or after zerosFrom
    EXPECT_EQ(findPdfEof(buffer.data(), sizeOf(buffer)), static_cast<std::int64_t>(block + 15)) << zerosFrom;
  }
}

}  // namespace
}  // namespace orvicel
