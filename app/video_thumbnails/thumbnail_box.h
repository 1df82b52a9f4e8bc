// The size in pixels of the picture a thumbnail is drawn into.
#pragma once

namespace orvicel {

struct ThumbnailBox {
  int width{};
  int height{};
};

}  // namespace orvicel
