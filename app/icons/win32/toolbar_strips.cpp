/*
 * Turns named picture resources into toolbar image lists. The picture library decodes each strip
 * when it offers both strip routines; otherwise the program's own decoder reads it from the
 * module's resources. Either way the strip is flattened onto the given background colour.
 * ImageList_Add cuts the resulting bitmap into equal cells. The bitmap is then released through
 * whichever side made it.
 */
#include "app/icons/win32/toolbar_strips.h"

#include "qlx/win32/picture_codec.h"

namespace orvicel::win32 {

namespace {

// Strip pictures carry alpha; white only matters to pictures without it.
constexpr std::uint32_t stripTransparentRgb = 0xFFFFFF;

// The strip as a bitmap, and how to let it go again.
struct StripBitmap {
  HBITMAP bitmap = nullptr;
  // A set record.bitmap marks a library-made strip, which releaseStrip hands back to the library
  // rather than deleting.
  QlxBitmap record{};  // set when the library made it
};

StripBitmap stripFromLibrary(const QlxLibrary& library, const wchar_t* name, std::uint32_t backgroundRgb) {
  StripBitmap strip;
  // On failure strip.bitmap stays null and loadToolbarStrip returns null.
  if (library.loadBitmapAsResource(name, &strip.record, stripTransparentRgb, backgroundRgb, qlxFlattenToRgb)) {
    strip.bitmap = strip.record.bitmap;
  }
  return strip;
}

StripBitmap stripFromProgram(const wchar_t* name, std::uint32_t backgroundRgb) {
  StripBitmap strip;
  const auto picture = pictures::Picture::decode(pictures::resourceBytes(GetModuleHandleW(nullptr), name));
  if (!picture) return strip;
  // The whole picture is rendered at its own size, so the strip keeps its full pixel width for
  // cutting into cells.
  const pictures::PixelRect whole{0, 0, picture.width(), picture.height()};
  if (const auto canvas = pictures::renderPicture(picture, picture.width(), picture.height(), whole, backgroundRgb,
                                                  stripTransparentRgb)) {
    strip.bitmap = pictures::canvasToBitmap(*canvas);
  }
  return strip;
}

void releaseStrip(const QlxLibrary& library, StripBitmap& strip) {
  // The record is tested first: a library bitmap is freed by the library's routine, never by
  // DeleteObject.
  if (strip.record.bitmap != nullptr) {
    library.freeBitmap(&strip.record);
  } else if (strip.bitmap != nullptr) {
    DeleteObject(strip.bitmap);
  }
}

}  // namespace

HIMAGELIST loadToolbarStrip(const QlxLibrary& library, const wchar_t* name, int width, int height,
                            COLORREF background) {
  const std::uint32_t backgroundRgb = pictures::rgbFromColorRef(background);
  StripBitmap strip =
      library.servesStrips() ? stripFromLibrary(library, name, backgroundRgb) : stripFromProgram(name, backgroundRgb);
  if (strip.bitmap == nullptr) return nullptr;
  BITMAP shape{};
  GetObjectW(strip.bitmap, sizeof shape, &shape);
  // The initial count is the number of whole cells across the strip; for example, a 240-pixel
  // strip of 24-pixel pictures gives 10. No mask is used, so the background colour laid in at
  // decoding shows in each cell.
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR24, shape.bmWidth / width, 0);
  // A failed add destroys the list, so a partly filled list is never returned.
  if (list != nullptr && ImageList_Add(list, strip.bitmap, nullptr) < 0) {
    ImageList_Destroy(list);
    list = nullptr;
  }
  // The strip bitmap is released on every path past here, since the image list keeps its own copy
  // of the pixels.
  releaseStrip(library, strip);
  return list;
}

ToolbarStrips loadToolbarStrips(const QlxLibrary& library) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ToolbarStrips strips;
  strips.fix = loadToolbarStrip(library, L"TOOLBAR-FIX", 16, 16, window);
  strips.normal = loadToolbarStrip(library, L"TOOLBAR", 24, 24, face);
  strips.disabled = loadToolbarStrip(library, L"TOOLBAR-DIS", 24, 24, face);
  strips.hot = loadToolbarStrip(library, L"TOOLBAR-HOT", 24, 24, face);
  // The stars strip uses 80 x 16 cells, one rating picture per cell.
  strips.stars = loadToolbarStrip(library, L"STARS", 80, 16, window);
  return strips;
}

void destroyToolbarStrips(ToolbarStrips& strips) {
  for (HIMAGELIST list : {strips.fix, strips.normal, strips.disabled, strips.hot, strips.stars}) {
    if (list != nullptr) ImageList_Destroy(list);
  }
  strips = ToolbarStrips{};
}

}  // namespace orvicel::win32
