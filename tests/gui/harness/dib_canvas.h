// A 32-bit top-down DIB section selected into a memory DC: something GDI can
// draw a window into and whose pixels the harness can then read directly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "tests/gui/harness/rgb_image.h"

namespace orvicel::test::gui {

class DibCanvas {
 public:
  DibCanvas(int width, int height);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }

  // The pixels, rows top down, each a word with blue in the low byte, then
  // green and red; the top byte is unused. Waits for GDI to finish drawing.
  std::span<std::uint32_t> pixels();

  RgbImage toRgbImage() const;

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  std::span<std::uint32_t> pixels_;
};

}  // namespace orvicel::test::gui
