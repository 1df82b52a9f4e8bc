// A baseline JPEG picture decoded at an eighth of its size from the DC
// coefficient of each 8 x 8 block alone: the mean of a block is the one
// pixel it gives at that scale, so the AC coefficients are only stepped
// over, never dequantised or transformed. A tile of a camera picture
// needs no more, and this costs a fraction of a full decoder's reduced
// decode, which still builds every coefficient.
//
// The planes come out as a reduced-scale JPEG decoder lays them out
// (a plane per component, one sample per block, the DC level rounded as
// an 8-point inverse transform rounds it), so the tile drawn from them is
// the tile such a decoder draws. Only what cameras write is taken:
// sequential Huffman coding of 8-bit samples in one interleaved scan,
// grey or YCbCr at 4:4:4, 4:2:2, 4:4:0 or 4:2:0, with or without restart
// markers. Anything else (progressive or arithmetic coding, other layouts,
// Adobe's colour transforms, damaged data) is refused, and the caller
// decodes the picture another way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvicel {

enum class EighthScaleLayout : std::uint8_t { grey, yuv444, yuv422, yuv440, yuv420 };

struct EighthScalePlane {
  std::vector<std::uint8_t> samples;
  int stride = 0;  // samples a row: whole MCUs, and padding
};

struct EighthScalePicture {
  EighthScaleLayout layout = EighthScaleLayout::grey;
  int width = 0;   // the picture's width / 8, rounded up
  int height = 0;  // the picture's height / 8, rounded up
  int planeCount = 0;
  std::array<EighthScalePlane, 3> planes;  // Y (or grey), Cb, Cr
};

// Pictures of more pixels than this are refused before anything is made.
inline constexpr std::uint64_t eighthScaleMostPixels = 64ULL * 1024 * 1024;

std::optional<EighthScalePicture> decodeJpegAtEighthScale(std::span<const std::byte> jpeg);

}  // namespace orvicel
