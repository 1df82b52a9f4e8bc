// Pictures decoded by GDI+ and laid on a background: what both the picture
// library and the program (for its own pictures) need. GDI+ must have been
// started (startGdiplusSession) before any of this is used.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "qlx/picture_fit.h"

namespace orvicel::pictures {

// GdiplusStartup for this process; 0 when GDI+ is not available.
ULONG_PTR startGdiplusSession();
void stopGdiplusSession(ULONG_PTR token);

// A decoded picture with the memory stream GDI+ keeps reading from.
class Picture {
 public:
  Picture() = default;
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Decodes a copy of the bytes; an empty Picture when they are no picture
  // GDI+ knows, or one too large to accept.
  static Picture decode(std::span<const std::uint8_t> bytes);

  explicit operator bool() const { return image_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool hasAlpha() const;
  // The GDI+ image (GpImage*), for callers that draw it themselves.
  void* image() const { return image_; }
  // Hands the GDI+ image over to the caller, who disposes of it; the
  // memory stream it reads from goes along (GDI+ holds a reference).
  void* release();

 private:
  void* image_ = nullptr;
  IStream* stream_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// A canvas of 0x00RRGGBB pixels, rows top down.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The picture drawn at `place` on a canvas filled with `backgroundRgb`
// (0x00RRGGBB). Translucent pixels blend with the background; for a picture
// without alpha, pixels of `transparentRgb` show the background.
std::optional<Canvas> renderPicture(const Picture& picture, int canvasWidth, int canvasHeight, const PixelRect& place,
                                    std::uint32_t backgroundRgb, std::optional<std::uint32_t> transparentRgb = {});

// The canvas as a 24-bit top-down DIB section.
HBITMAP canvasToBitmap(const Canvas& canvas);

// Draws the canvas with its top left at (x, y).
bool drawCanvas(HDC dc, int x, int y, const Canvas& canvas);

std::uint32_t rgbFromColorRef(COLORREF colour);

// The bytes of an RCDATA resource of a module (empty when it has none);
// they live as long as the module.
std::span<const std::uint8_t> resourceBytes(HMODULE module, const wchar_t* name);

}  // namespace orvicel::pictures
