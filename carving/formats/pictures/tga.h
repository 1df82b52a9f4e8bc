// Truevision Targa pictures: an 18-byte header, an ID field, a colour map,
// the pixels (plain or run-length packets) and an optional footer.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// A pixel depth of 8, 16, 24 or 32 bits and a plausible shape: both sides
// from 2 to 9,999 pixels, the longer under 100 times the shorter.
bool isTgaHeader(std::span<const std::uint8_t> unit);

// Header, ID field, colour map and pixel data (run-length packets walked),
// plus the footer when one follows.
RawSize analyseTga(RawAnalysis& analysis);

}  // namespace orvicel
