// The header of an ADTS frame (AAC audio in a stream of self-describing
// frames): seven bytes, nine with a checksum.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

// Whether `header` starts a plausible ADTS frame that fits in `available`
// bytes: the sync word, layer 0, a frame length no shorter than its header and
// no longer than `available`, a sampling rate of at least 8,000 Hz (index at
// most 11) and a profile other than the reserved one.
bool isAdtsHeader(std::span<const std::uint8_t> header, std::uint32_t available);

}  // namespace orvicel
