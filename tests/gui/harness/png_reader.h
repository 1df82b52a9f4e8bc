// Reads back the PNG files that the harness writes and checks every detail a
// viewer relies on: the signature, the chunk order and each chunk's CRC, the
// header fields, and a zlib stream that inflates to exactly the unfiltered
// 8-bit RGB rows. It accepts nothing else: it is a checker for tests, not a
// general decoder. Portable C++.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gui/harness/rgb_image.h"

namespace orvicel::test::gui {

class PngFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DecodedPng {
  std::vector<std::string> chunkTypes;  // in file order
  RgbImage image;
};

// Throws PngFormatError naming the first thing that is wrong.
DecodedPng decodePng(std::span<const std::uint8_t> file);

// decodePng of a file's contents; throws std::filesystem::filesystem_error if
// the file cannot be read.
DecodedPng readPngFile(const std::filesystem::path& path);

}  // namespace orvicel::test::gui
