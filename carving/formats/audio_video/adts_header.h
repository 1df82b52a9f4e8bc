// The header of an ADTS frame (AAC audio in a stream of self-describing
// frames): seven bytes, nine with a checksum.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

struct AdtsFrame {
  std::uint32_t length = 0;                // bytes, header included; 0: no frame
  std::uint32_t durationMicroseconds = 0;  // whole microseconds, as the stream's clock counts them

  bool valid() const { return length != 0; }
};

// The frame whose header starts `header`: the sync word, layer 0, a frame
// length no shorter than its header and no longer than `available`, and one
// of the 13 sampling rates.
AdtsFrame parseAdtsHeader(std::span<const std::uint8_t> header, std::uint32_t available);

// The stricter test of the signature dispatch: a frame as above with a
// sampling rate of at least 8,000 Hz (index at most 11) and a profile other
// than the reserved one.
bool isAdtsHeader(std::span<const std::uint8_t> header, std::uint32_t available);

}  // namespace orvicel
