/*
 * encodePng validates the image, prefixes each row with a zero filter byte, compresses all rows as
 * one zlib stream and frames it as the signature, one IHDR, as many IDAT chunks as the 64 KiB
 * split needs and an empty IEND. writePngFile encodes first, so an invalid image throws before the
 * target file is opened or truncated.
 */
#include "tests/gui/harness/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/gui/harness/png_format.h"

namespace orvicel::test::gui {
namespace {

// Large pictures are split over several data chunks, as encoders commonly do,
// so that no chunk comes near the format's length limit.
constexpr std::size_t kMaxDataChunkBytes = 64 * 1024;

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Most significant byte first: 13 becomes 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// A chunk is its data length, type, data, and the CRC-32 of type and data.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  // The length counts only the data, not the type or the CRC.
  appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and data appended from here on, not the length.
  const std::size_t crcStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32_z(crc32_z(0, nullptr, 0), out.data() + crcStart, out.size() - crcStart);
  appendBigEndian32(out, static_cast<std::uint32_t>(crc));
}

std::vector<std::uint8_t> headerFields(const RgbImage& image) {
  std::vector<std::uint8_t> fields;
  appendBigEndian32(fields, image.width);
  appendBigEndian32(fields, image.height);
  // Five one-byte fields follow width and height, giving the 13 bytes the reader expects.
  fields.insert(fields.end(), {png::kBitDepth, png::kColourTypeTruecolour, png::kCompressionDeflate,
                               png::kFilterMethodAdaptive, png::kInterlaceNone});
  return fields;
}

std::vector<std::uint8_t> unfilteredRows(const RgbImage& image) {
  std::vector<std::uint8_t> rows;
  rows.reserve((1 + image.rowBytes()) * image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.rowBytes());
    // Filter byte 0 goes before each row, so a 2-pixel-wide row becomes 7 bytes.
    rows.push_back(png::kRowFilterNone);
    rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(image.rowBytes()));
  }
  return rows;
}

std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data) {
  // compressBound gives the largest possible output, so compress2 cannot run out of room; size is
  // then shrunk to what was written.
  uLongf size = compressBound(data.size());
  std::vector<std::uint8_t> compressed(size);
  const int result = compress2(compressed.data(), &size, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  if (result != Z_OK) {
    throw std::runtime_error("zlib compress2 failed with code " + std::to_string(result));
  }
  compressed.resize(size);
  return compressed;
}

void checkEncodable(const RgbImage& image) {
  if (image.width == 0 || image.height == 0) {
    throw std::invalid_argument("a PNG image needs at least one pixel");
  }
  if (image.width > png::kMaxLength || image.height > png::kMaxLength) {
    throw std::invalid_argument("image is larger than PNG allows");
  }
  // unfilteredRows indexes the buffer by width and height, so a buffer of the wrong size is
  // refused here first.
  if (!image.hasConsistentSize()) {
    throw std::invalid_argument("image pixel buffer does not match its size");
  }
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
  checkEncodable(image);
  const std::vector<std::uint8_t> compressed = zlibCompress(unfilteredRows(image));

  std::vector<std::uint8_t> file(png::kSignature.begin(), png::kSignature.end());
  appendChunk(file, png::kHeaderChunk, headerFields(image));
  // 150,000 compressed bytes become IDAT chunks of 65,536, 65,536 and 18,928 bytes.
  for (std::size_t offset = 0; offset < compressed.size(); offset += kMaxDataChunkBytes) {
    const std::size_t length = std::min(kMaxDataChunkBytes, compressed.size() - offset);
    appendChunk(file, png::kDataChunk, std::span(compressed).subspan(offset, length));
  }
  // IEND carries no data; its CRC covers only its type.
  appendChunk(file, png::kEndChunk, {});
  return file;
}

void writePngFile(const std::filesystem::path& path, const RgbImage& image) {
  const std::vector<std::uint8_t> bytes = encodePng(image);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close so a failure in opening, writing or the final flush surfaces here.
  if (!out) {
    throw std::filesystem::filesystem_error("cannot write PNG file", path,
                                            std::error_code(errno, std::generic_category()));
  }
}

}  // namespace orvicel::test::gui
