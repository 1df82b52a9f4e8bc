/*
 * Wraps a GDI+ session and picture decoding for the program's built-in pictures, and finds the
 * visible extent of an icon. startGdiplus opens one session and keeps its token; stopGdiplus ends
 * it. Decoding needs a running session, so startGdiplus comes first.
 */
#include "app/icons/win32/gdiplus_pictures.h"

#include <cstdint>
#include <vector>

#include "qlx/win32/picture_codec.h"

namespace orvicel::win32 {

namespace {

constexpr int thumbnailSize = 128;
// The fill behind a picture that does not cover the whole 128 x 128 box.
constexpr std::uint32_t white = 0xFFFFFF;
// 0 means no session is open.
ULONG_PTR gdiplusToken = 0;

// The icon's colour pixels, top down, 0xAARRGGBB; empty when unreadable.
std::vector<std::uint32_t> iconPixels(HICON icon, int* width, int* height) {
  ICONINFO info{};
  // GetIconInfo creates copies of the icon's bitmaps, which are deleted below on every path.
  if (!GetIconInfo(icon, &info)) return {};
  std::vector<std::uint32_t> pixels;
  BITMAP shape{};
  if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof shape, &shape) != 0) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = shape.bmWidth;
    // A negative height asks for rows top down, so row 0 is the top of the icon.
    format.bmiHeader.biHeight = -shape.bmHeight;
    format.bmiHeader.biPlanes = 1;
    // 32 bits per pixel so each pixel reads as one 0xAARRGGBB value.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // An icon without a colour bitmap leaves pixels empty and width and height untouched.
    pixels.resize(static_cast<std::size_t>(shape.bmWidth) * static_cast<std::size_t>(shape.bmHeight));
    HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(shape.bmHeight), pixels.data(), &format,
                  DIB_RGB_COLORS) == 0) {
      pixels.clear();
    }
    ReleaseDC(nullptr, screen);
    *width = shape.bmWidth;
    *height = shape.bmHeight;
  }
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return pixels;
}

}  // namespace

bool startGdiplus() {
  // A second call reuses the open session instead of starting another.
  if (gdiplusToken == 0) gdiplusToken = pictures::startGdiplusSession();
  return gdiplusToken != 0;
}

void stopGdiplus() {
  pictures::stopGdiplusSession(gdiplusToken);
  gdiplusToken = 0;
}

void drawPngThumbnail(HDC dc, int x, int y, const void* bytes, std::size_t length) {
  if (bytes == nullptr) return;
  const auto picture = pictures::Picture::decode({static_cast<const std::uint8_t*>(bytes), length});
  if (!picture) return;
  const auto place = pictures::fitIntoBox(picture.width(), picture.height(), thumbnailSize, thumbnailSize);
  if (const auto canvas = pictures::renderPicture(picture, thumbnailSize, thumbnailSize, place, white)) {
    pictures::drawCanvas(dc, x, y, *canvas);
  }
}

void* imageFromMemory(const void* bytes, std::size_t length) {
  if (bytes == nullptr) return nullptr;
  auto picture = pictures::Picture::decode({static_cast<const std::uint8_t*>(bytes), length});
  // The caller takes ownership of the decoded image; null when decoding failed.
  return picture.release();
}

RECT iconVisibleExtent(HICON icon) {
  int width = 0;
  int height = 0;
  const std::vector<std::uint32_t> pixels = iconPixels(icon, &width, &height);
  // The extent starts inverted (left at the width, right at 0), so the first visible pixel sets
  // all four edges.
  RECT extent{width, height, 0, 0};
  for (int y = 0; y < height && !pixels.empty(); ++y) {
    for (int x = 0; x < width; ++x) {
      // The top byte is alpha; only fully transparent pixels are skipped.
      if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] >> 24) == 0) continue;
      extent.left = std::min<LONG>(extent.left, x);
      extent.top = std::min<LONG>(extent.top, y);
      extent.right = std::max<LONG>(extent.right, x + 1);
      extent.bottom = std::max<LONG>(extent.bottom, y + 1);
    }
  }
  // For a 32 x 32 icon whose visible pixels span columns 4 to 27 and rows 2 to 29, the result is
  // {4, 2, 28, 30}; with no visible pixel right stays at or below left, and the empty rectangle is
  // returned.
  if (extent.right <= extent.left) return RECT{};
  return extent;
}

}  // namespace orvicel::win32
