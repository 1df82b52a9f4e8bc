// Raw video of cinema cameras: Blackmagic RAW (ISO-style boxes behind a
// "wide" box or a 64-bit media data box) and RED R3D (big-endian atoms
// named "R" and three characters, 4 KiB aligned in the second version).
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseBraw(RawAnalysis& analysis);
RawSize analyseR3d(RawAnalysis& analysis);

// "R" and three upper-case letters or digits; the last may be a binary 1 to 16.
bool isRedTagName(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace orvicel
