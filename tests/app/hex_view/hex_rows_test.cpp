/*
 * Checks the row helpers: how many 16-byte rows a size makes and how many valid bytes each holds,
 * the offset column's text, a row's drawn text, and the character each byte shows as.
 */
#include "app/hex_view/hex_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/app/hex_view/gibibyte.h"

namespace orvicel {
namespace {

using test::gib;

TEST(HexRows, RowsAndTheLastRowsBytesFollowTheSize) {
  struct Case {
    std::uint64_t size;
    std::uint64_t rows;
    std::uint32_t lastRowBytes;
  };
  // The largest size gives 2^60 rows with 15 bytes in the last, so the count does not overflow as
  // it rounds up.
  const Case cases[] = {{0, 0, 0},        {1, 1, 1},           {15, 1, 15},  {16, 1, 16},
                        {17, 2, 1},       {4 * gib + 1, 4 * gib / 16 + 1, 1}, {10 * gib, 10 * gib / 16, 16},
                        {~0ull, 0x1000000000000000ull, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(hexRowCount(c.size), c.rows);
    if (c.rows == 0) continue;
    EXPECT_EQ(hexRowValidBytes(c.size, c.rows - 1), c.lastRowBytes);
    // A row past the end has no valid bytes.
    EXPECT_EQ(hexRowValidBytes(c.size, c.rows), 0u);
    if (c.rows > 1) {
      EXPECT_EQ(hexRowValidBytes(c.size, c.rows - 2), 16u);
    }
  }
}

TEST(HexRows, OffsetsHaveTenDigitsAndGrowPastThem) {
  EXPECT_EQ(hexOffsetText(0), u"0000000000");
  EXPECT_EQ(hexOffsetText(0xABCDEF0), u"000ABCDEF0");
  // Past 4 GiB the column still shows the whole offset.
  EXPECT_EQ(hexOffsetText(0x100000010), u"0100000010");
  EXPECT_EQ(hexOffsetText(0xFFFFFFFFF0), u"FFFFFFFFF0");
  EXPECT_EQ(hexOffsetText(0x10000000000), u"10000000000");
}

TEST(HexRows, AFullRowShowsHexPairsWithAGapAfterTheEighthThenCharacters) {
  std::vector<std::byte> bytes;
  for (const char c : std::string_view("0123456789ABCDEF")) bytes.push_back(static_cast<std::byte>(c));
  // Sixteen pairs split by spaces, with an extra space after the eighth, make 48 characters; then
  // come three spaces and sixteen characters.
  EXPECT_EQ(hexRowText(bytes), u"30 31 32 33 34 35 36 37  38 39 41 42 43 44 45 46   0123456789ABCDEF");
}

TEST(HexRows, APartialRowKeepsItsWidthWithBlanks) {
  const std::byte one[] = {std::byte{0x41}};
  const std::u16string text = hexRowText(one);
  // One byte leaves 46 blanks after its pair to fill the 48 hex columns and 15 after its
  // character, so every row is 67 wide.
  EXPECT_EQ(text, u"41" + std::u16string(46, u' ') + u"   A" + std::u16string(15, u' '));
  EXPECT_EQ(text.size(), hexRowText(std::vector<std::byte>(16)).size());
  EXPECT_EQ(hexRowText({}), std::u16string(48 + 3 + 16, u' '));
}

TEST(HexRows, ControlBytesShowAsDotsAndTheRestAsWindows1250) {
  struct Case {
    std::uint8_t byte;
    char16_t shown;
  };
  // Bytes 0x00..0x1F and 0x80..0x9F show as dots; 0x7F and 0xA0 keep their own code; 0xA5 and 0xFF
  // take their Windows-1250 characters.
  const Case cases[] = {{0x00, u'.'}, {0x1F, u'.'}, {0x80, u'.'}, {0x8A, u'.'}, {0x9F, u'.'},  {0x20, u' '},
                        {0x7F, 0x7F}, {0xA0, 0xA0}, {'z', u'z'},  {0xA5, u'Ą'}, {0xFF, u'˙'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(hexViewCharacter(c.byte), c.shown);
  }
}

}  // namespace
}  // namespace orvicel
