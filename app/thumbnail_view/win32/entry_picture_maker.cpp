#include "app/thumbnail_view/win32/entry_picture_maker.h"

#include <limits>
#include <span>
#include <string>

#include "app/icons/win32/qlx_library.h"
#include "app/thumbnail_view/tile_media.h"
#include "app/thumbnails/preview_data.h"
#include "app/thumbnails/tile_jpeg_source.h"
#include "app/video_thumbnails/video_thumbnail.h"

namespace orvicel::win32 {

namespace {

std::span<const std::uint8_t> asBytes(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Frees what the decoder made when the picture has been copied.
class DecodedStream {
 public:
  explicit DecodedStream(const QlxLibrary& library) : library_(library) {}
  ~DecodedStream() {
    if (stream_ != nullptr) library_.freeMemoryStream(&stream_);
  }
  DecodedStream(const DecodedStream&) = delete;
  DecodedStream& operator=(const DecodedStream&) = delete;
  QlxStream* handle() { return &stream_; }

 private:
  const QlxLibrary& library_;
  QlxStream stream_ = nullptr;
};

// The picture qlx.dll draws of `bytes` into the box; none when it cannot.
std::shared_ptr<const TilePicture> drawPicture(const QlxLibrary& library, const std::string& extension,
                                               std::span<const std::byte> bytes, int width, int height,
                                               std::uint32_t background) {
  if (bytes.size() > std::numeric_limits<DWORD>::max()) return nullptr;
  void* bmp = nullptr;
  DWORD bmpLength = 0;
  DecodedStream stream(library);
  if (!library.memDrawImage(extension.c_str(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, 0, 0, width,
                            height, background, -1, &bmp, &bmpLength, stream.handle()) ||
      bmp == nullptr) {
    return nullptr;
  }
  return tilePictureFromBmp({static_cast<const std::uint8_t*>(bmp), bmpLength});
}

// An 8x8 grey JPEG: the decoder's first picture starts GDI+ and its JPEG
// codec, which under load costs tens of milliseconds the first tile should
// not wait for.
constexpr std::uint8_t smallestJpeg[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
    0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10,
    0x13, 0x18, 0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33,
    0x38, 0x37, 0x40, 0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67,
    0x68, 0x67, 0x3E, 0x4D, 0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00,
    0x08, 0x00, 0x08, 0x01, 0x01, 0x22, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01,
    0x00, 0x00, 0x3F, 0x00, 0x3F, 0xFF, 0xD9};

}  // namespace

EntryPictureMaker::EntryPictureMaker(MountedVolume& volume, CarvedFileData& carved)
    : volume_(volume), carved_(carved) {}

bool EntryPictureMaker::canHavePicture(const Listing& listing, std::size_t row) const {
  switch (tileMediaOf(listing.record(row), listing.name(row))) {
    case TileMedia::picture: return qlxLibrary().decodesPictures();
    case TileMedia::video: return true;
    case TileMedia::iconOnly: return false;
  }
  return false;
}

void EntryPictureMaker::warmUp() {
  std::call_once(warmedUp_, [] {
    const QlxLibrary& library = qlxLibrary();
    if (library.decodesPictures()) drawPicture(library, "jpg", std::as_bytes(std::span(smallestJpeg)), 8, 8, 0xFFFFFF);
  });
}

std::shared_ptr<const TilePicture> EntryPictureMaker::make(const Listing& listing, std::size_t row, int width,
                                                           int height, std::uint32_t background,
                                                           const std::atomic<bool>& stop) {
  if (stop.load() || row >= listing.size()) return nullptr;
  switch (tileMediaOf(listing.record(row), listing.name(row))) {
    case TileMedia::picture: return picture(listing, row, width, height, background);
    case TileMedia::video: return videoFrame(listing, row, width, height);
    case TileMedia::iconOnly: return nullptr;
  }
  return nullptr;
}

std::shared_ptr<const TilePicture> EntryPictureMaker::picture(const Listing& listing, std::size_t row, int width,
                                                              int height, std::uint32_t background) {
  const QlxLibrary& library = qlxLibrary();
  if (!library.decodesPictures()) return nullptr;
  const ScanEntry& entry = listing.record(row);
  const PreviewSource source{listing.fileSystem(), volume_, carved_};
  const PreviewData data = extractPreviewData(source, entry, listing.name(row));
  const std::span<const std::byte> bytes = data.picture();
  if (bytes.empty()) return nullptr;
  const std::string extension = data.isEmbeddedJpeg() ? "jpg" : tileExtensionOf(entry, listing.name(row));
  const bool isJpeg = data.isEmbeddedJpeg() || data.kind == PictureKind::jpeg;
  if (isJpeg) {
    const TileJpeg chosen = tileJpegSource(bytes, width, height);
    // A thumbnail the decoder refuses leaves the whole picture to draw.
    if (chosen.source == TileJpegSource::exifThumbnail) {
      if (auto drawn = drawPicture(library, "jpg", chosen.bytes, width, height, background)) return drawn;
    }
  }
  return drawPicture(library, extension, bytes, width, height, background);
}

std::shared_ptr<const TilePicture> EntryPictureMaker::videoFrame(const Listing& listing, std::size_t row, int width,
                                                                 int height) {
  const VideoEntry video{listing.fileSystem(), volume_, carved_, listing.record(row)};
  const VideoThumbnail frame = makeVideoThumbnail(video, {width, height}, {});
  if (frame.outcome != VideoThumbnailOutcome::made) return nullptr;
  return tilePictureFromBmp(asBytes(frame.bmp));
}

}  // namespace orvicel::win32
