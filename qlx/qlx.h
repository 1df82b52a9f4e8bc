// qlx.dll: the program's optional picture library. The program loads it by
// name at start-up and resolves these four routines; without it the
// toolbars fall back to the program's own pictures and picture files get no
// thumbnails.
//
// Every routine is safe to call from any thread.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {

// A picture made by the library, released with qlxFreeBitmap.
struct QlxBitmap {
  HBITMAP bitmap;
  std::int32_t width;
  std::int32_t height;
};

// The stream that holds a BMP file image made by MemDrawImage, released
// with qlxFreeMemoryStream.
using QlxStream = void*;

// Flags of qlxLoadBitmapAsResourceW.
inline constexpr int qlxFlattenToRgb = 1;  // a 24-bit picture, the background behind it

// Reads the picture resource `name` (type RCDATA, a PNG, BMP or any format
// of MemDrawImage) of the program that loaded the library and lays it on
// `background` (0x00RRGGBB) as a 24-bit DIB section. Translucent pixels are
// blended over the background; in a picture without an alpha channel the
// pixels of `transparent` (0x00RRGGBB) show the background. Non-zero on
// success; the record is then filled.
typedef BOOL(WINAPI* QlxLoadBitmapAsResourceW)(const wchar_t* name, QlxBitmap* record, std::uint32_t transparent,
                                               std::uint32_t background, int flags);
typedef void(WINAPI* QlxFreeBitmap)(QlxBitmap* record);

// Decodes a picture file held in memory (JPEG, PNG, GIF, BMP, TIFF, ICO;
// `extension` is a hint only, the bytes decide) and either
// - draws it into `dc` at (x, y): at its own size when width and height are
//   0, else fitted into that box (aspect kept, centred, never enlarged) on
//   `background` (a COLORREF); or
// - without a dc, makes a BMP file image in memory (24 bits, bottom-up): of
//   the picture's own size, or of width x height with the picture fitted in
//   as above. *bmp and *bmpLength then describe it, *stream owns it.
// `flags` is -1 (reserved). Non-zero on success.
typedef BOOL(WINAPI* QlxMemDrawImage)(const char* extension, const void* bytes, DWORD length, HDC dc, int x, int y,
                                      int width, int height, COLORREF background, int flags, void** bmp,
                                      DWORD* bmpLength, QlxStream* stream);
// Frees what MemDrawImage returned and clears the handle.
typedef void(WINAPI* QlxFreeMemoryStream)(QlxStream* stream);

}  // extern "C"
