// PC Paintbrush pictures: a 128-byte header, run-length coded scan lines
// and, for 256-colour pictures, a palette at the end.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The reserved byte is 0, one to four colour planes and scan lines long
// enough for the window's width.
bool isPcxHeader(std::span<const std::uint8_t> unit);

// Walks the runs that decode to every scan line of every plane, then takes
// the 256-colour palette when its marker follows.
RawSize analysePcx(RawAnalysis& analysis);

}  // namespace orvicel
