// Reads of a hit's bytes past the scan buffer, at positions counted from the
// hit's start. Each answers the readable bytes from the position on, at most
// as many as asked for: fewer where the volume ends, none past its end or
// when the read fails.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Through window A, for walks that move forward: loads at least `loadAtLeast`
// bytes when it has to read.
std::span<const std::uint8_t> readAhead(RawAnalysis& analysis, std::uint64_t position, std::uint32_t most,
                                        std::uint32_t loadAtLeast);

// Through window B, for jumps to a place the file's structure points at.
std::span<const std::uint8_t> readAt(RawAnalysis& analysis, std::uint64_t position, std::uint32_t most);

}  // namespace orvicel
