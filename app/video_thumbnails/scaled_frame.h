// A decoded frame scaled into a thumbnail box, keeping its aspect ratio,
// centred on black, as a BMP file image. The video thumbnails use it, and
// the test driver uses it for the pictures it decodes.
#pragma once

#include <cstddef>
#include <vector>

#include "app/video_thumbnails/boxed_frame.h"

struct AVFrame;

namespace orvicel {

enum class BoxedFrameOutcome { made, blank, outOfBounds, failed };

struct BoxedFrame {
  BoxedFrameOutcome outcome{BoxedFrameOutcome::failed};
  std::vector<std::byte> bmp;  // the box's BMP when made
};

// Scales a decoded frame into the box (keeping its aspect ratio, centred on
// black) and makes the BMP; a frame whose scaled picture is blank gives
// `blank` and no BMP.
BoxedFrame boxFrame(const AVFrame& frame, ThumbnailBox box);

}  // namespace orvicel
