// GIF pictures: header and colour table, then extensions and images up to
// the trailer.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// "GIF87a" or "GIF89a".
bool isGifHeader(std::span<const std::uint8_t> unit);

// Walks the blocks to the trailer byte: the size ends just after it.
RawSize analyseGif(RawAnalysis& analysis);

}  // namespace orvicel
