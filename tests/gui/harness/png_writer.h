// Stores pictures as PNG: 8-bit RGB, not interlaced, every row unfiltered.
// That is the plainest form every viewer reads, and screenshots are small
// enough that smarter filtering would gain nothing. Portable C++.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/gui/harness/rgb_image.h"

namespace orvicel::test::gui {

// The bytes of a PNG file holding the image. Throws std::invalid_argument for
// an empty image, one larger than PNG allows, or one whose pixel buffer does
// not match its size.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Writes encodePng(image) to the file, replacing it. Throws on failure.
void writePngFile(const std::filesystem::path& path, const RgbImage& image);

}  // namespace orvicel::test::gui
