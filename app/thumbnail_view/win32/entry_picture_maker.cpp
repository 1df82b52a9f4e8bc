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
