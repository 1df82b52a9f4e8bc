/*
 * Uses GDI+'s flat API to decode pictures from memory, draw them over a background colour onto a
 * 32-bit canvas, and turn that canvas into a 24-bit DIB section or draw it into a device context.
 * Picture owns both the GDI+ image and an IStream over a private copy of the input, because GDI+
 * keeps reading from that stream. renderPicture borrows a Picture and fills a Canvas, whose pixels
 * canvasToBitmap and drawCanvas then use. A GDI+ session must be running before decode or
 * renderPicture is called.
 */
#include "qlx/win32/picture_codec.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <utility>

namespace orvicel::pictures {

namespace flat = Gdiplus::DllExports;

namespace {

Gdiplus::GpImage* asImage(void* image) { return static_cast<Gdiplus::GpImage*>(image); }

// Copies the bytes into movable global memory and wraps that memory in a stream which frees it on
// release (the TRUE argument). Until the stream exists, each failure path frees the memory itself.
IStream* streamOnCopy(std::span<const std::uint8_t> bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (memory == nullptr) return nullptr;
  if (void* target = GlobalLock(memory)) {
    std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(memory);
  } else {
    GlobalFree(memory);
    return nullptr;
  }
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return nullptr;
  }
  return stream;
}

}  // namespace

ULONG_PTR startGdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  ULONG_PTR token = 0;
  // The token is 0 on failure, and stopGdiplusSession takes 0 to mean there is nothing to shut
  // down.
  return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok ? token : 0;
}

void stopGdiplusSession(ULONG_PTR token) {
  if (token != 0) Gdiplus::GdiplusShutdown(token);
}

Picture::~Picture() {
  if (image_ != nullptr) flat::GdipDisposeImage(asImage(image_));
  if (stream_ != nullptr) stream_->Release();
}

Picture::Picture(Picture&& other) noexcept
    : image_(std::exchange(other.image_, nullptr)),
      stream_(std::exchange(other.stream_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    // The old contents move into a temporary, which disposes of them at the end of the block after
    // the new ones are taken.
    Picture gone(std::move(*this));
    image_ = std::exchange(other.image_, nullptr);
    stream_ = std::exchange(other.stream_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

Picture Picture::decode(std::span<const std::uint8_t> bytes) {
  Picture picture;
  // Empty input is refused, and so is input over 0xFFFFFFFF bytes.
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return picture;
  picture.stream_ = streamOnCopy(bytes);
  if (picture.stream_ == nullptr) return picture;
  Gdiplus::GpImage* image = nullptr;
  // Returning a fresh Picture{} lets picture's destructor release the stream already made.
  if (flat::GdipLoadImageFromStream(picture.stream_, &image) != Gdiplus::Ok || image == nullptr) return Picture{};
  picture.image_ = image;
  UINT width = 0;
  UINT height = 0;
  flat::GdipGetImageWidth(image, &width);
  flat::GdipGetImageHeight(image, &height);
  // A width or height left at 0 also fails here, because the check needs both to be positive.
  if (!isAcceptablePictureSize(width, height)) return Picture{};
  picture.width_ = static_cast<int>(width);
  picture.height_ = static_cast<int>(height);
  return picture;
}

bool Picture::hasAlpha() const {
  Gdiplus::PixelFormat format = 0;
  return image_ != nullptr && flat::GdipGetImagePixelFormat(asImage(image_), &format) == Gdiplus::Ok &&
         (format & PixelFormatAlpha) != 0;
}

void* Picture::release() {
  // Only this object's stream reference is dropped. The image leaves without being disposed, so
  // the caller now owns it.
  if (stream_ != nullptr) stream_->Release();
  stream_ = nullptr;
  return std::exchange(image_, nullptr);
}

std::optional<Canvas> renderPicture(const Picture& picture, int canvasWidth, int canvasHeight, const PixelRect& place,
                                    std::uint32_t backgroundRgb, std::optional<std::uint32_t> transparentRgb) {
  if (!picture || !isAcceptablePictureSize(canvasWidth, canvasHeight)) return std::nullopt;
  Canvas canvas;
  canvas.width = canvasWidth;
  canvas.height = canvasHeight;
  // The buffer is zeroed first, and GDI+ draws straight into it: the bitmap is built on it with a
  // stride of four bytes per pixel.
  canvas.pixels.assign(static_cast<std::size_t>(canvasWidth) * static_cast<std::size_t>(canvasHeight), 0);

  Gdiplus::GpBitmap* target = nullptr;
  if (flat::GdipCreateBitmapFromScan0(canvasWidth, canvasHeight, canvasWidth * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(canvas.pixels.data()), &target) != Gdiplus::Ok) {
    return std::nullopt;
  }
  Gdiplus::GpGraphics* graphics = nullptr;
  Gdiplus::GpImageAttributes* attributes = nullptr;
  bool drawn = false;
  if (flat::GdipGetImageGraphicsContext(target, &graphics) == Gdiplus::Ok) {
    // Clearing with full alpha makes the background opaque, so translucent picture pixels blend
    // over it.
    flat::GdipGraphicsClear(graphics, 0xFF000000 | backgroundRgb);
    flat::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
    flat::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
    // The colour key is set only for pictures without alpha. Its low and high bounds are equal, so
    // only that exact colour becomes transparent.
    if (transparentRgb && !picture.hasAlpha() && flat::GdipCreateImageAttributes(&attributes) == Gdiplus::Ok) {
      const Gdiplus::ARGB key = 0xFF000000 | *transparentRgb;
      flat::GdipSetImageAttributesColorKeys(attributes, Gdiplus::ColorAdjustTypeDefault, TRUE, key, key);
    }
    drawn = flat::GdipDrawImageRectRectI(graphics, asImage(picture.image()), place.left, place.top, place.width,
                                         place.height, 0, 0, picture.width(), picture.height(), Gdiplus::UnitPixel,
                                         attributes, nullptr, nullptr) == Gdiplus::Ok;
    flat::GdipDeleteGraphics(graphics);
  }
  if (attributes != nullptr) flat::GdipDisposeImageAttributes(attributes);
  // The scan0 bitmap only borrows canvas.pixels, so disposing of it leaves the drawn pixels in
  // place.
  flat::GdipDisposeImage(target);
  if (!drawn) return std::nullopt;
  // Alpha is cleared so that every pixel is 0x00RRGGBB, as Canvas promises.
  for (std::uint32_t& pixel : canvas.pixels) pixel &= 0x00FFFFFF;
  return canvas;
}

HBITMAP canvasToBitmap(const Canvas& canvas) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas.width;
  // A negative height makes the DIB top down, which matches the canvas's row order.
  info.bmiHeader.biHeight = -canvas.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // DIB rows are padded to four bytes, so width 5 gives 16 bytes per row.
  const std::size_t rowBytes = (static_cast<std::size_t>(canvas.width) * 3 + 3) & ~std::size_t{3};
  auto* rows = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < canvas.height; ++y) {
    std::uint8_t* out = rows + rowBytes * static_cast<std::size_t>(y);
    for (int x = 0; x < canvas.width; ++x) {
      const std::uint32_t pixel = canvas.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) + static_cast<std::size_t>(x)];
      *out++ = static_cast<std::uint8_t>(pixel);
      *out++ = static_cast<std::uint8_t>(pixel >> 8);
      *out++ = static_cast<std::uint8_t>(pixel >> 16);
    }
  }
  // Flushes GDI's pending batch before the bitmap is handed out.
  GdiFlush();
  return bitmap;
}

bool drawCanvas(HDC dc, int x, int y, const Canvas& canvas) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas.width;
  info.bmiHeader.biHeight = -canvas.height;
  info.bmiHeader.biPlanes = 1;
  // 32-bit rows need no padding, so the canvas pixels are passed as they stand; with BI_RGB the
  // high byte is not used as alpha.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(canvas.width), static_cast<DWORD>(canvas.height), 0, 0, 0,
                           static_cast<UINT>(canvas.height), canvas.pixels.data(), &info, DIB_RGB_COLORS) != 0;
}

// Reorders COLORREF's 0x00BBGGRR into 0x00RRGGBB, so pure red, 0x000000FF, becomes 0x00FF0000.
std::uint32_t rgbFromColorRef(COLORREF colour) {
  return static_cast<std::uint32_t>(GetRValue(colour)) << 16 | static_cast<std::uint32_t>(GetGValue(colour)) << 8 |
         GetBValue(colour);
}

std::span<const std::uint8_t> resourceBytes(HMODULE module, const wchar_t* name) {
  HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // If any step fails, the result is an empty span.
  if (bytes == nullptr) return {};
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(module, found)};
}

}  // namespace orvicel::pictures
