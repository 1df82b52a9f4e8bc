// The program's own pictures drawn with GDI+: its built-in PNG pictures,
// the start window's pictures, and the visible part of an icon.
#pragma once

#include <windows.h>

#include <cstddef>

namespace orvicel::win32 {

// GdiplusStartup and GdiplusShutdown of the program (start-up, shutdown).
bool startGdiplus();
void stopGdiplus();

// Decodes a PNG held in memory and draws it fitted into a 128 x 128 box at
// (x, y), filled with white first. Nothing when the bytes are no picture.
void drawPngThumbnail(HDC dc, int x, int y, const void* bytes, std::size_t length);

// A GDI+ image (GpImage*) made from a copy of the bytes, or null. The
// caller disposes of it (GdipDisposeImage).
void* imageFromMemory(const void* bytes, std::size_t length);

// The smallest rectangle holding every pixel of the icon that is not fully
// transparent; empty for an icon without such pixels.
RECT iconVisibleExtent(HICON icon);

}  // namespace orvicel::win32
