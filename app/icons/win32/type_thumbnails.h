// The 128-pixel pictures of file types in the thumbnail view: a built-in
// picture for a few types, else the type's shell icon blown up from the
// jumbo (or 48-pixel) image list, cached per system icon index.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string_view>

namespace orvicel::win32 {

inline constexpr int thumbnailPictureSize = 128;

// A new 128 x 128 top-down 32-bit DIB section; the caller deletes it.
HBITMAP createThumbnailDib();

// The lists icons come from: the list drawn from (jumbo when there is one)
// and the 48-pixel list for icons that only fill a jumbo slot's corner.
// With a jumbo list the cache gets its slots for `jumbo`'s image count.
void prepareTypeThumbnails(HIMAGELIST thumbnails, HIMAGELIST jumbo, HIMAGELIST extraLarge);
// Releases the prepared pictures and the cache (at shutdown).
void freeTypeThumbnails();

// Draws the picture of a file type at (x, y): 1 when drawn, 0 when the
// icon index has no icon. `extension` is lower case, without the dot.
int drawTypeThumbnail(HDC dc, int x, int y, HIMAGELIST list, int iconIndex, std::string_view extension,
                      bool usePrepared);

// drawTypeThumbnail into a bitmap, from the thumbnail list, not prepared.
void renderTypeThumbnail(HBITMAP bitmap, std::string_view extension, int iconIndex);

// Makes the icon index's picture, stores it in its claimed cache slot and
// marks it ready.
void cacheTypeThumbnail(int iconIndex);

// Copies a 128 x 128 bitmap to (x, y); nothing for null.
void blitThumbnail(HDC dc, HBITMAP bitmap, int x, int y);

// How many icon indexes the cache holds (0 without a jumbo list).
std::size_t typeThumbnailCacheSize();

}  // namespace orvicel::win32
