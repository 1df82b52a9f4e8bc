/*
 * Draws the 128-pixel file-type pictures of the thumbnail view and keeps them in module-level
 * state. prepareTypeThumbnails must run first. It records the system lists and pre-renders one DIB
 * per built-in picture group. With a jumbo list, it also creates a cache with one slot per jumbo
 * image. drawTypeThumbnail tries the extension's built-in group first, then a ready cache slot,
 * then draws the shrunk shell icon and fills the cache. freeTypeThumbnails deletes every bitmap it
 * owns and forgets the list handles, which stay the caller's.
 */
#include "app/icons/win32/type_thumbnails.h"

#include <array>
#include <memory>

#include "app/icons/type_picture_cache.h"
#include "app/icons/type_picture_groups.h"
#include "app/icons/window_shades.h"
#include "app/icons/win32/gdiplus_pictures.h"
#include "qlx/win32/picture_codec.h"

namespace orvicel::win32 {

namespace {

constexpr int jumboIconSize = 256;
constexpr int extraLargeIconSize = 48;

HIMAGELIST thumbnailList = nullptr;
HIMAGELIST jumboList = nullptr;
HIMAGELIST extraLargeList = nullptr;
// One pre-rendered picture per group, indexed by group number; a null entry falls back to decoding
// the resource at draw time.
std::array<HBITMAP, typePictureGroupCount> prepared{};
std::unique_ptr<TypePictureCache> cache;

// Runs `draw` with a memory DC that has the bitmap selected.
template <typename Draw>
void drawInto(HBITMAP bitmap, Draw draw) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return;
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// With usePrepared false the PNG resource is decoded on every call; prepareTypeThumbnails relies
// on this to fill the prepared bitmaps themselves.
void drawBuiltInPicture(HDC dc, int x, int y, std::size_t group, bool usePrepared) {
  if (usePrepared && prepared[group] != nullptr) {
    blitThumbnail(dc, prepared[group], x, y);
    return;
  }
  const auto bytes = pictures::resourceBytes(GetModuleHandleW(nullptr), typePictureResource(group));
  drawPngThumbnail(dc, x, y, bytes.data(), bytes.size());
}

// The icon on white at the size where it is sharpest, shrunk to 128 pixels.
bool drawShrunkIcon(HDC dc, int x, int y, HIMAGELIST list, int iconIndex) {
  HICON icon = ImageList_GetIcon(list, iconIndex, ILD_NORMAL);
  if (icon == nullptr) return false;
  int size = jumboIconSize;
  // An icon that only fills the jumbo slot's corner switches to the 48-pixel list at the same
  // index. If that list yields no icon there, the jumbo one is kept.
  if (extraLargeList != nullptr && prefersExtraLargeIcon(iconVisibleExtent(icon).bottom)) {
    if (HICON sharper = ImageList_GetIcon(extraLargeList, iconIndex, ILD_NORMAL)) {
      DestroyIcon(icon);
      icon = sharper;
      size = extraLargeIconSize;
    }
  }
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP canvas = CreateCompatibleBitmap(dc, size, size);
  if (memory != nullptr && canvas != nullptr) {
    HGDIOBJ old = SelectObject(memory, canvas);
    const RECT all{0, 0, size, size};
    // The icon is drawn over white, so its transparent parts come out white in the opaque copy.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // The brush origin is reset after choosing HALFTONE, as that stretch mode requires.
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    // Example: a 48-pixel icon is enlarged to 128, and a 256-pixel one is reduced to 128.
    StretchBlt(dc, x, y, thumbnailPictureSize, thumbnailPictureSize, memory, 0, 0, size, size, SRCCOPY);
    SelectObject(memory, old);
  }
  if (canvas != nullptr) DeleteObject(canvas);
  if (memory != nullptr) DeleteDC(memory);
  DestroyIcon(icon);
  // Returns true even when the memory DC or canvas could not be made and nothing was drawn.
  return true;
}

}  // namespace

HBITMAP createThumbnailDib() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = thumbnailPictureSize;
  // A negative height makes the DIB top-down.
  info.bmiHeader.biHeight = -thumbnailPictureSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

void prepareTypeThumbnails(HIMAGELIST thumbnails, HIMAGELIST jumbo, HIMAGELIST extraLarge) {
  // Anything from an earlier call is released first, so calling again replaces the old pictures
  // and cache.
  freeTypeThumbnails();
  thumbnailList = thumbnails;
  jumboList = jumbo;
  extraLargeList = extraLarge;
  for (std::size_t group = 0; group < prepared.size(); ++group) {
    prepared[group] = createThumbnailDib();
    if (prepared[group] != nullptr) {
      drawInto(prepared[group], [&](HDC dc) { drawBuiltInPicture(dc, 0, 0, group, false); });
    }
  }
  if (jumbo != nullptr) {
    cache = std::make_unique<TypePictureCache>(
        typePictureCacheSlots(static_cast<std::size_t>(std::max(0, ImageList_GetImageCount(jumbo)))));
  }
}

void freeTypeThumbnails() {
  for (HBITMAP& picture : prepared) {
    if (picture != nullptr) DeleteObject(picture);
    picture = nullptr;
  }
  // Cached pictures come back as opaque values and are deleted as the HBITMAPs that
  // cacheTypeThumbnail stored.
  if (cache) cache->clear([](TypePictureCache::Picture picture) { DeleteObject(reinterpret_cast<HBITMAP>(picture)); });
  cache.reset();
  thumbnailList = jumboList = extraLargeList = nullptr;
}

int drawTypeThumbnail(HDC dc, int x, int y, HIMAGELIST list, int iconIndex, std::string_view extension,
                      bool usePrepared) {
  if (const auto group = typePictureGroup(extension)) {
    drawBuiltInPicture(dc, x, y, *group, usePrepared);
    return 1;
  }
  // A negative index would wrap in this conversion, so each use of it is guarded by iconIndex >=
  // 0.
  const auto index = static_cast<std::size_t>(iconIndex);
  if (iconIndex >= 0 && cache) {
    if (const auto picture = cache->ready(index)) {
      blitThumbnail(dc, reinterpret_cast<HBITMAP>(*picture), x, y);
      return 1;
    }
  }
  // On a cache miss the icon is drawn straight to dc; cacheTypeThumbnail then renders it again
  // into its own DIB for later calls.
  if (!drawShrunkIcon(dc, x, y, list, iconIndex)) return 0;
  cacheTypeThumbnail(iconIndex);
  return 1;
}

void renderTypeThumbnail(HBITMAP bitmap, std::string_view extension, int iconIndex) {
  // Always draws from thumbnailList without prepared pictures, so built-in groups are decoded
  // afresh here.
  drawInto(bitmap, [&](HDC dc) { drawTypeThumbnail(dc, 0, 0, thumbnailList, iconIndex, extension, false); });
}

void cacheTypeThumbnail(int iconIndex) {
  // Only the caller that claims the slot draws its picture; an index beyond
  // the slots is drawn every time instead.
  if (iconIndex < 0 || !cache || !cache->claim(static_cast<std::size_t>(iconIndex))) return;
  HBITMAP picture = createThumbnailDib();
  if (picture != nullptr) renderTypeThumbnail(picture, {}, iconIndex);
  // Publishing comes after rendering, so the slot is marked ready only once its picture has been
  // drawn.
  cache->publish(static_cast<std::size_t>(iconIndex), reinterpret_cast<TypePictureCache::Picture>(picture));
}

void blitThumbnail(HDC dc, HBITMAP bitmap, int x, int y) {
  if (bitmap == nullptr) return;
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, thumbnailPictureSize, thumbnailPictureSize, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Returns 0 without a cache: before prepare, after free, or when there was no jumbo list.
std::size_t typeThumbnailCacheSize() { return cache ? cache->size() : 0; }

}  // namespace orvicel::win32
