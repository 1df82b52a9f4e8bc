/*
 * Validation runs in file order: splitChunks checks the signature and each chunk's framing and
 * CRC, imageShape takes the size from the first chunk and rejects any header field other than the
 * writer's constants, joinImageData concatenates the data chunks, inflateExactly demands the exact
 * filtered size, and removeRowFilterBytes strips each row's filter byte into the image. Every
 * failure throws PngFormatError naming the chunk, field or row.
 */
#include "tests/gui/harness/png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "tests/gui/harness/png_format.h"

namespace orvicel::test::gui {
namespace {

// A checker need not accept pictures larger than any screen.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;

// data points into the caller's file buffer, so a Chunk is valid only while that buffer lives.
struct Chunk {
  std::string type;
  std::span<const std::uint8_t> data;
};

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes) {
  // Byte 0 is most significant: 00 00 00 0D reads as 13.
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Splits the file after the signature into chunks, checking lengths and CRCs.
std::vector<Chunk> splitChunks(std::span<const std::uint8_t> file) {
  if (file.size() < png::kSignature.size() || !std::equal(png::kSignature.begin(), png::kSignature.end(), file.begin())) {
    throw PngFormatError("missing PNG signature");
  }
  std::vector<Chunk> chunks;
  std::span<const std::uint8_t> rest = file.subspan(png::kSignature.size());
  while (!rest.empty()) {
    constexpr std::size_t kFramingBytes = 12;  // length, type, CRC
    if (rest.size() < kFramingBytes) {
      throw PngFormatError("truncated chunk header");
    }
    const std::uint32_t length = bigEndian32(rest);
    // Comparing against size minus framing avoids overflow in length + 12; a 13-byte header chunk
    // needs 25 bytes of rest.
    if (length > png::kMaxLength || length > rest.size() - kFramingBytes) {
      throw PngFormatError("chunk length " + std::to_string(length) + " runs past the end of the file");
    }
    // Type and data sit together after the four length bytes, so one span covers what the CRC is
    // taken over.
    const std::span<const std::uint8_t> typeAndData = rest.subspan(4, 4 + length);
    Chunk chunk{std::string(typeAndData.begin(), typeAndData.begin() + 4), typeAndData.subspan(4)};
    // The stored CRC follows at offset 8 + length, after length, type and data.
    const std::uint32_t storedCrc = bigEndian32(rest.subspan(8 + length));
    const uLong actualCrc = crc32_z(crc32_z(0, nullptr, 0), typeAndData.data(), typeAndData.size());
    if (storedCrc != actualCrc) {
      throw PngFormatError("CRC mismatch in chunk " + chunk.type);
    }
    chunks.push_back(chunk);
    rest = rest.subspan(kFramingBytes + length);
  }
  return chunks;
}

void expectField(std::string_view name, std::uint32_t actual, std::uint32_t expected) {
  if (actual != expected) {
    throw PngFormatError("IHDR " + std::string(name) + " is " + std::to_string(actual) + ", expected " +
                         std::to_string(expected));
  }
}

RgbImage imageShape(const Chunk& header) {
  // IHDR must come first; its 13 bytes are width, height, then the five one-byte fields checked in
  // order below.
  if (header.type != png::kHeaderChunk || header.data.size() != png::kHeaderLength) {
    throw PngFormatError("the first chunk is not a 13-byte IHDR");
  }
  RgbImage image;
  image.width = bigEndian32(header.data);
  image.height = bigEndian32(header.data.subspan(4));
  if (image.width == 0 || image.height == 0 || image.width > png::kMaxLength || image.height > png::kMaxLength) {
    throw PngFormatError("IHDR has an invalid image size");
  }
  expectField("bit depth", header.data[8], png::kBitDepth);
  expectField("colour type", header.data[9], png::kColourTypeTruecolour);
  expectField("compression method", header.data[10], png::kCompressionDeflate);
  expectField("filter method", header.data[11], png::kFilterMethodAdaptive);
  expectField("interlace method", header.data[12], png::kInterlaceNone);
  return image;
}

// The zlib stream is the data of the IDAT chunks between IHDR and IEND; the
// caller has made sure there are at least three chunks.
std::vector<std::uint8_t> joinImageData(const std::vector<Chunk>& chunks) {
  const Chunk& end = chunks.back();
  // IEND must be last and carry no data.
  if (end.type != png::kEndChunk || !end.data.empty()) {
    throw PngFormatError("the last chunk is not an empty IEND");
  }
  std::vector<std::uint8_t> stream;
  // Every chunk between the first and the last must be IDAT; any other type, ancillary or not, is
  // refused.
  for (auto chunk = chunks.begin() + 1; chunk != chunks.end() - 1; ++chunk) {
    if (chunk->type != png::kDataChunk) {
      throw PngFormatError("unexpected chunk " + chunk->type + " between IHDR and IEND");
    }
    stream.insert(stream.end(), chunk->data.begin(), chunk->data.end());
  }
  return stream;
}

std::vector<std::uint8_t> inflateExactly(const std::vector<std::uint8_t>& stream, std::size_t expectedSize) {
  // One spare byte tells a stream that inflates to too much from an exact one.
  std::vector<std::uint8_t> inflated(expectedSize + 1);
  uLongf inflatedSize = inflated.size();
  uLong consumed = stream.size();
  // uncompress2 writes at most expectedSize + 1 bytes: a longer stream fails with a buffer error,
  // a shorter one gives Z_OK with a smaller size, and both are rejected below; consumed reports
  // how much input it used.
  const int result = uncompress2(inflated.data(), &inflatedSize, stream.data(), &consumed);
  if (result != Z_OK || inflatedSize != expectedSize) {
    throw PngFormatError("image data does not inflate to exactly " + std::to_string(expectedSize) +
                         " bytes (zlib code " + std::to_string(result) + ")");
  }
  // Fewer bytes consumed than given means data follows the end of the zlib stream.
  if (consumed != stream.size()) {
    throw PngFormatError("bytes follow the end of the zlib stream");
  }
  inflated.resize(expectedSize);
  return inflated;
}

void removeRowFilterBytes(RgbImage& image, const std::vector<std::uint8_t>& rows) {
  // Each stored row is one filter byte plus the pixels: a 2-pixel-wide image has stride 7.
  const std::size_t stride = 1 + image.rowBytes();
  image.pixels.reserve(image.rowBytes() * image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const auto row = rows.begin() + static_cast<std::ptrdiff_t>(y * stride);
    // Only filter type 0 is accepted, the only one the writer emits.
    if (*row != png::kRowFilterNone) {
      throw PngFormatError("row " + std::to_string(y) + " has filter type " + std::to_string(*row));
    }
    image.pixels.insert(image.pixels.end(), row + 1, row + static_cast<std::ptrdiff_t>(stride));
  }
}

}  // namespace

DecodedPng decodePng(std::span<const std::uint8_t> file) {
  const std::vector<Chunk> chunks = splitChunks(file);
  // Fewer than three chunks cannot hold IHDR, IDAT and IEND, and joinImageData relies on this.
  if (chunks.size() < 3) {
    throw PngFormatError("a PNG needs IHDR, IDAT and IEND chunks");
  }
  DecodedPng decoded;
  std::transform(chunks.begin(), chunks.end(), std::back_inserter(decoded.chunkTypes),
                 [](const Chunk& chunk) { return chunk.type; });
  decoded.image = imageShape(chunks.front());

  // Computed in 64 bits before any allocation: 1920 by 1080 gives (1 + 5760) * 1080 = 6,221,880
  // bytes, well below the 1 GiB limit.
  const std::uint64_t filteredSize = (1 + std::uint64_t{decoded.image.rowBytes()}) * decoded.image.height;
  if (filteredSize > kMaxImageBytes) {
    throw PngFormatError("image is too large to check");
  }
  // inflateExactly leaves exactly height rows of stride bytes, so removeRowFilterBytes never reads
  // past its input.
  removeRowFilterBytes(decoded.image, inflateExactly(joinImageData(chunks), static_cast<std::size_t>(filteredSize)));
  return decoded;
}

DecodedPng readPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::filesystem::filesystem_error("cannot open PNG file", path,
                                            std::error_code(errno, std::generic_category()));
  }
  // The whole file is read into memory; the chunk spans point into bytes, which outlives decoding.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return decodePng(bytes);
}

}  // namespace orvicel::test::gui
