/*
 * Checks that tilePictureFormatOf tells JPEG and PNG apart by their first bytes, and that
 * tileDecoderOrder sends JPEG to ffmpeg first, PNG to the picture library first, and anything else
 * to the picture library alone.
 */
#include "app/thumbnails/tile_decoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orvicel {
namespace {

// Copies each value as one byte; the PNG row's character literals become their byte values.
std::vector<std::byte> headBytes(std::initializer_list<std::uint8_t> values) {
  std::vector<std::byte> bytes;
  for (const std::uint8_t value : values) bytes.push_back(static_cast<std::byte>(value));
  return bytes;
}

TEST(TileDecoders, EachFormatGoesFirstToItsFasterDecoderWithTheOtherBehind) {
  struct Case {
    std::vector<std::byte> head;
    TilePictureFormat format;
    std::vector<TileDecoder> order;
  };
  // FF D8 alone and an empty head both count as other, so JPEG needs the full four-byte start.
  const Case cases[] = {
      {headBytes({0xFF, 0xD8, 0xFF, 0xE1}),
       TilePictureFormat::jpeg,
       {TileDecoder::ffmpeg, TileDecoder::pictureLibrary}},
      {headBytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}),
       TilePictureFormat::png,
       {TileDecoder::pictureLibrary, TileDecoder::ffmpeg}},
      {headBytes({'G', 'I', 'F', '8', '9', 'a'}), TilePictureFormat::other, {TileDecoder::pictureLibrary}},
      {headBytes({0xFF, 0xD8}), TilePictureFormat::other, {TileDecoder::pictureLibrary}},
      {{}, TilePictureFormat::other, {TileDecoder::pictureLibrary}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tilePictureFormatOf(c.head), c.format);
    EXPECT_EQ(tileDecoderOrder(c.format), c.order);
  }
}

}  // namespace
}  // namespace orvicel
