// Windows bitmaps: a file header that states the file's size, and a bitmap
// information header.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A known information header size, one plane, a known bit depth, a non-zero
// width and height, and pixel data that starts behind the headers within
// the first 4 KiB.
bool isBmpHeader(std::span<const std::uint8_t> unit);

// The size the file header states; a size too small to be true is replaced
// by an estimate, one too large for a bitmap rejects the hit.
RawSize analyseBmp(RawAnalysis& analysis);

}  // namespace orvicel
