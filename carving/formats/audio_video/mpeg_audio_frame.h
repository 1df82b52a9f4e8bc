// The four-byte header of an MPEG audio frame (layers I to III of MPEG-1,
// MPEG-2 and MPEG-2.5): what it says about the frame's length and duration.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

struct MpegAudioFrame {
  std::uint32_t length = 0;  // bytes, header included; 0: no frame
  std::uint32_t samples = 0;
  std::uint32_t sampleRate = 0;
  std::uint8_t version = 0;  // the header's version bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  std::uint8_t layer = 0;    // the header's layer bits: 3 layer I, 2 layer II, 1 layer III

  bool valid() const { return length != 0; }
  double milliseconds() const { return sampleRate == 0 ? 0.0 : samples * 1000.0 / sampleRate; }
  // A stream keeps its version, layer and rate from frame to frame.
  bool sameStreamAs(const MpegAudioFrame& other) const {
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
  }
};

// The frame whose header starts `header`; invalid for a header shorter than
// four bytes, a broken sync, a reserved version or layer, a free-format or
// forbidden bit rate, a reserved sample rate, or layer I of MPEG-2 and 2.5.
MpegAudioFrame parseMpegAudioFrame(std::span<const std::uint8_t> header);

}  // namespace orvicel
