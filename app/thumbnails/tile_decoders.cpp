/*
 * Picks the decoders for a tile from the picture's leading bytes. A JPEG or PNG signature selects
 * a two-decoder order, and anything else gets only the picture library.
 */
#include "app/thumbnails/tile_decoders.h"

#include <cstring>

namespace orvicel {

// A span shorter than a signature cannot match it, so an empty picture is other.
TilePictureFormat tilePictureFormatOf(std::span<const std::byte> picture) {
  static constexpr std::uint8_t jpegSignature[] = {0xFF, 0xD8, 0xFF};
  static constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto startsWith = [&](std::span<const std::uint8_t> signature) {
    return picture.size() >= signature.size() && std::memcmp(picture.data(), signature.data(), signature.size()) == 0;
  };
  if (startsWith(jpegSignature)) return TilePictureFormat::jpeg;
  if (startsWith(pngSignature)) return TilePictureFormat::png;
  return TilePictureFormat::other;
}

std::vector<TileDecoder> tileDecoderOrder(TilePictureFormat format) {
  switch (format) {
    case TilePictureFormat::jpeg: return {TileDecoder::ffmpeg, TileDecoder::pictureLibrary};
    case TilePictureFormat::png: return {TileDecoder::pictureLibrary, TileDecoder::ffmpeg};
    case TilePictureFormat::other: return {TileDecoder::pictureLibrary};
  }
  return {TileDecoder::pictureLibrary};
}

}  // namespace orvicel
