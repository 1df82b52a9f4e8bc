/*
 * Wraps a memory DC with a 32-bit top-down DIB section selected into it. The constructor creates
 * both and keeps a span over the section's pixels, and the destructor releases them. Readers flush
 * GDI first so that batched drawing has landed in memory.
 */
#include "tests/gui/harness/dib_canvas.h"

#include <stdexcept>

#include "tests/gui/harness/win32_error.h"

namespace orvicel::test::gui {

DibCanvas::DibCanvas(int width, int height) : width_(width), height_(height) {
  // Rejects empty sizes before any GDI object exists.
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("a canvas needs at least one pixel");
  }
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) {
    throwLastError("CreateCompatibleDC");
  }
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // negative: the first row is the top one
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr) {
    // The destructor does not run when a constructor throws, so the DC is freed here.
    DeleteDC(dc_);
    throwLastError("CreateDIBSection");
  }
  // The replaced bitmap is kept so the destructor can select it back.
  previousBitmap_ = SelectObject(dc_, bitmap_);
  // Multiplied in size_t so that large sizes do not overflow int.
  pixels_ = std::span(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(width) * height);
}

DibCanvas::~DibCanvas() {
  // Selects the old bitmap back first, because GDI will not delete a bitmap that is still selected
  // into a DC.
  SelectObject(dc_, previousBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

std::span<std::uint32_t> DibCanvas::pixels() {
  GdiFlush();  // GDI may batch drawing calls
  return pixels_;
}

RgbImage DibCanvas::toRgbImage() const {
  GdiFlush();
  RgbImage image;
  image.width = static_cast<std::uint32_t>(width_);
  image.height = static_cast<std::uint32_t>(height_);
  image.pixels.reserve(pixels_.size() * RgbImage::kBytesPerPixel);
  for (const std::uint32_t pixel : pixels_) {
    // Each pixel word holds red in bits 16 to 23, then green and blue, so the bytes come out in
    // RGB order and the top byte is dropped.
    image.pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
    image.pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
    image.pixels.push_back(static_cast<std::uint8_t>(pixel));
  }
  return image;
}

}  // namespace orvicel::test::gui
