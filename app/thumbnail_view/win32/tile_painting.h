// Drawing a tile picture: centred in a box, shrunk (aspect kept) when it
// is larger, never enlarged. Shared by the tiles and the hover preview.
#pragma once

#include <windows.h>

#include "app/thumbnail_view/tile_geometry.h"
#include "app/thumbnail_view/tile_picture.h"

namespace orvicel::win32 {

void drawTilePicture(HDC dc, const TilePicture& picture, const TileBox& box);

}  // namespace orvicel::win32
