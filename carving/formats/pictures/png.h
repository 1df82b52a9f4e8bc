// PNG pictures: the signature, then chunks up to IEND.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The signature's line-ending bytes and an IHDR chunk right behind it.
bool isPngHeader(std::span<const std::uint8_t> unit);

// Bytes a chunk takes (its data length plus length, type and CRC fields),
// from its first eight bytes; 0 when its type is not four letters.
std::uint64_t pngChunkSpan(std::span<const std::uint8_t> chunk);

// Walks the chunks from IHDR to IEND: the size is IEND's end.
RawSize analysePng(RawAnalysis& analysis);

class HitReader;

// The chunk walk of a PNG stream whose first chunk behind IHDR lies at
// `position` of the hit: the end of IEND, or an estimate where the chunks
// stop making sense.
RawSize walkPngChunks(HitReader& hit, std::uint64_t position);

}  // namespace orvicel
