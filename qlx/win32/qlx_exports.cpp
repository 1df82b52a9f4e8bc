// The four routines of qlx.dll (contract in qlx/qlx.h).
#include <mutex>
#include <type_traits>
#include <vector>

#include "qlx/qlx.h"
#include "qlx/win32/picture_codec.h"

namespace {

using namespace orvicel::pictures;

// GDI+ cannot be started from DllMain: the first call starts it, and it
// stays up until the process ends.
bool gdiplusReady() {
  static std::once_flag once;
  static ULONG_PTR token = 0;
  // call_once runs the start-up exactly once, even when several threads arrive together. A failed
  // start stays failed, because the flag is used up either way.
  std::call_once(once, [] { token = startGdiplusSession(); });
  return token != 0;
}

// The canvas a picture is drawn on: its own size, or a box it is fitted into.
std::optional<Canvas> canvasFor(const Picture& picture, int width, int height, std::uint32_t backgroundRgb) {
  // Width and height both 0 mean the picture's own size, with no scaling. If only one is 0,
  // fitIntoBox gives an empty place and the canvas has a zero side, which renderPicture refuses.
  if (width == 0 && height == 0) {
    return renderPicture(picture, picture.width(), picture.height(), {0, 0, picture.width(), picture.height()},
                         backgroundRgb);
  }
  return renderPicture(picture, width, height, fitIntoBox(picture.width(), picture.height(), width, height),
                       backgroundRgb);
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI qlxLoadBitmapAsResourceW(const wchar_t* name, QlxBitmap* record,
                                                           std::uint32_t transparent, std::uint32_t background,
                                                           int flags) {
  // The record is cleared before any other check, so every later failure leaves a null bitmap.
  if (record == nullptr) return FALSE;
  *record = QlxBitmap{};
  // The flatten flag is the only flag accepted.
  if (name == nullptr || flags != qlxFlattenToRgb || !gdiplusReady()) return FALSE;
  // GetModuleHandleW(nullptr) is the executable that loaded the library, so the resource is read
  // from there and not from this DLL.
  const Picture picture = Picture::decode(resourceBytes(GetModuleHandleW(nullptr), name));
  if (!picture) return FALSE;
  // transparent always becomes a colour key here, but renderPicture applies it only to pictures
  // without alpha.
  const auto canvas = renderPicture(picture, picture.width(), picture.height(),
                                    {0, 0, picture.width(), picture.height()}, background, transparent);
  if (!canvas) return FALSE;
  record->bitmap = canvasToBitmap(*canvas);
  record->width = canvas->width;
  record->height = canvas->height;
  // Width and height are filled even when creating the DIB fails; the return value is what tells
  // the caller.
  return record->bitmap != nullptr;
}

__declspec(dllexport) void WINAPI qlxFreeBitmap(QlxBitmap* record) {
  if (record == nullptr) return;
  // The record is cleared after the delete, so freeing it a second time does nothing.
  if (record->bitmap != nullptr) DeleteObject(record->bitmap);
  *record = QlxBitmap{};
}

__declspec(dllexport) BOOL WINAPI MemDrawImage(const char* /*extension*/, const void* bytes, DWORD length, HDC dc,
                                               int x, int y, int width, int height, COLORREF background,
                                               int /*flags*/, void** bmp, DWORD* bmpLength, QlxStream* stream) {
  if (bytes == nullptr || width < 0 || height < 0 || !gdiplusReady()) return FALSE;
  // Without a dc, all three outputs are needed to hand the image back.
  if (dc == nullptr && (bmp == nullptr || bmpLength == nullptr || stream == nullptr)) return FALSE;
  const Picture picture = Picture::decode({static_cast<const std::uint8_t*>(bytes), length});
  if (!picture) return FALSE;
  const auto canvas = canvasFor(picture, width, height, rgbFromColorRef(background));
  if (!canvas) return FALSE;
  // With a dc, the picture is only drawn and nothing is allocated.
  if (dc != nullptr) return drawCanvas(dc, x, y, *canvas);

  // The vector itself is the stream handle. *bmp points into its buffer, which stays valid until
  // qlxFreeMemoryStream deletes it.
  auto* file = new (std::nothrow) std::vector<std::uint8_t>();
  if (file == nullptr) return FALSE;
  *file = bmpFileImage(canvas->width, canvas->height, canvas->pixels);
  *bmp = file->data();
  *bmpLength = static_cast<DWORD>(file->size());
  *stream = file;
  return TRUE;
}

__declspec(dllexport) void WINAPI qlxFreeMemoryStream(QlxStream* stream) {
  if (stream == nullptr) return;
  // Deleting a null handle is harmless, and clearing the handle makes a repeated free do nothing.
  delete static_cast<std::vector<std::uint8_t>*>(*stream);
  *stream = nullptr;
}

}  // extern "C"

// The exports must match what the program resolves.
static_assert(std::is_same_v<decltype(&qlxLoadBitmapAsResourceW), QlxLoadBitmapAsResourceW>);
static_assert(std::is_same_v<decltype(&qlxFreeBitmap), QlxFreeBitmap>);
static_assert(std::is_same_v<decltype(&MemDrawImage), QlxMemDrawImage>);
static_assert(std::is_same_v<decltype(&qlxFreeMemoryStream), QlxFreeMemoryStream>);
