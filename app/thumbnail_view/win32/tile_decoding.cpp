/*
 * Draws a picture's bytes into a BMP tile of a given box, either by FFmpeg or by qlx.dll.
 * drawnTile asks tileDecoderOrder which decoders to try for the format tilePictureFormatOf finds,
 * and keeps the first non-empty tile. tileByDecoder sends each attempt either to decodePictureTile
 * or to libraryTile. libraryTile lets DecodedStream own the library's output stream, and copies
 * the BMP out before the stream is freed. warmUpPictureLibrary runs libraryTile once on a tiny
 * built-in JPEG and discards the tile.
 */
#include "app/thumbnail_view/win32/tile_decoding.h"

#include <windows.h>

#include <limits>

#include "app/icons/win32/qlx_library.h"
#include "app/video_thumbnails/picture_tile.h"

namespace orvicel::win32 {
namespace {

// Frees what the decoder made when the picture has been copied.
class DecodedStream {
 public:
  // Holds a reference to the library, so the library must outlive the stream.
  explicit DecodedStream(const QlxLibrary& library) : library_(library) {}
  ~DecodedStream() {
    // The stream is freed only when the decoder filled one in, so a failed draw frees nothing.
    if (stream_ != nullptr) library_.freeMemoryStream(&stream_);
  }
  DecodedStream(const DecodedStream&) = delete;
  DecodedStream& operator=(const DecodedStream&) = delete;
  // Gives memDrawImage the address to write its stream into.
  QlxStream* handle() { return &stream_; }

 private:
  const QlxLibrary& library_;
  QlxStream stream_ = nullptr;
};

// The BMP qlx.dll draws of `bytes` into the box; empty when it cannot.
std::vector<std::byte> libraryTile(const QlxLibrary& library, const std::string& extension,
                                   std::span<const std::byte> bytes, int width, int height, std::uint32_t background) {
  // The length goes to the library as a DWORD, so larger inputs return empty rather than being cut
  // short by the cast. A library that decodes no pictures also returns empty, so drawnTile moves
  // on to its next decoder.
  if (!library.decodesPictures() || bytes.size() > std::numeric_limits<DWORD>::max()) return {};
  void* bmp = nullptr;
  DWORD bmpLength = 0;
  DecodedStream stream(library);
  // A failed call and a null BMP pointer both count as "cannot draw".
  if (!library.memDrawImage(extension.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, 0, width,
                            height, background, -1, &bmp, &bmpLength, stream.handle()) ||
      bmp == nullptr) {
    return {};
  }
  // The vector copies bmpLength bytes before the return completes, and only then does the stream's
  // destructor free the memory they came from.
  const auto* first = static_cast<const std::byte*>(bmp);
  return {first, first + bmpLength};
}


// An 8x8 grey JPEG: the decoder's first picture starts GDI+ and its JPEG
// codec, which under load costs tens of milliseconds the first tile should
// not wait for.
constexpr std::uint8_t smallestJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10,
    0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33,
    0x38, 0x37, 0x40, 0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67,
    0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00,
    0x08, 0x00, 0x08, 0x01, 0x01, 0x22, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01,
    0x00, 0x00, 0x3F, 0x00, 0x3F, 0xFF, 0xD9};

}  // namespace

std::vector<std::byte> tileByDecoder(TileDecoder decoder, const std::string& extension,
                                     std::span<const std::byte> bytes, int width, int height,
                                     std::uint32_t background) {
  if (decoder == TileDecoder::ffmpeg) {
    // value_or turns the FFmpeg path's "none" into the same empty vector that the library path
    // returns on failure.
    return decodePictureTile(bytes, {width, height}, background).value_or(std::vector<std::byte>{});
  }
  return libraryTile(qlxLibrary(), extension, bytes, width, height, background);
}

std::vector<std::byte> drawnTile(const std::string& extension, std::span<const std::byte> bytes, int width, int height,
                                 std::uint32_t background) {
  // With no bytes, no decoder is tried.
  if (bytes.empty()) return {};
  // An empty tile from one decoder falls through to the next; when every decoder fails, the result
  // is empty.
  for (const TileDecoder decoder : tileDecoderOrder(tilePictureFormatOf(bytes))) {
    std::vector<std::byte> tile = tileByDecoder(decoder, extension, bytes, width, height, background);
    if (!tile.empty()) return tile;
  }
  return {};
}

void warmUpPictureLibrary() {
  const QlxLibrary& library = qlxLibrary();
  // The drawn tile is thrown away, and nothing is done when the library cannot decode pictures.
  if (library.decodesPictures()) libraryTile(library, "jpg", std::as_bytes(std::span(smallestJpeg)), 8, 8, 0xFFFFFF);
}

}  // namespace orvicel::win32
