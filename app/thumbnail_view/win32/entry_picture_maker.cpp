/*
 * Makes tile pictures for entries of a mounted volume and its carved data, passing the decryption
 * pointer through to the readers. make() routes by the entry's media: pictures go through
 * tileSourceOf, drawnTile on the window's background and tilePictureFromBmp; videos go through
 * makeVideoThumbnail and the same check; icon-only rows give null. The stop flag is handed to the
 * readers and checked before and after reading. drawnPicture() and the second videoFrame() return
 * the raw BMP bytes instead, for a saved miniature.
 */
#include "app/thumbnail_view/win32/entry_picture_maker.h"

#include <span>
#include <string>

#include "app/icons/win32/qlx_library.h"
#include "app/thumbnail_view/win32/tile_decoding.h"
#include "app/thumbnail_view/tile_media.h"
#include "app/thumbnails/tile_source.h"
#include "app/video_thumbnails/video_thumbnail.h"

namespace orvicel::win32 {

namespace {

std::span<const std::uint8_t> asBytes(std::span<const std::byte> bytes) {
  // Views the same bytes as unsigned ones; nothing is copied.
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

EntryPictureMaker::EntryPictureMaker(MountedVolume& volume, CarvedFileData& carved, EntryDecryption* decryption)
    : volume_(volume), carved_(carved), decryption_(decryption) {}

bool EntryPictureMaker::canHavePicture(const Listing& listing, std::size_t row) const {
  const ScanEntry& record = listing.record(row);
  switch (tileMediaOf(record, listing.name(row))) {
    // Without the library only what FFmpeg decodes: JPEG files and the
    // JPEG previews of RAW and TIFF files, PNG files.
    case TileMedia::picture:
      // When qlxLibrary() does not decode pictures, a plain picture kind is accepted only with the
      // png extension.
      return qlxLibrary().decodesPictures() || pictureKindOf(record, listing.name(row)) != PictureKind::plain ||
             tileExtensionOf(record, listing.name(row)) == "png";
    case TileMedia::video: return true;
    case TileMedia::iconOnly: return false;
  }
  return false;
}

void EntryPictureMaker::warmUp() {
  // call_once keeps the library's start-up to a single run, even when several workers call
  // warmUp() at once.
  std::call_once(warmedUp_, warmUpPictureLibrary);
}

std::shared_ptr<const TilePicture> EntryPictureMaker::make(const Listing& listing, std::size_t row, int width,
                                                           int height, std::uint32_t background,
                                                           const std::atomic<bool>& stop) {
  // A job stopped before it began, or a row the listing no longer has, reads nothing.
  if (stop.load() || row >= listing.size()) return nullptr;
  switch (tileMediaOf(listing.record(row), listing.name(row))) {
    case TileMedia::picture: return picture(listing, row, width, height, background, stop);
    case TileMedia::video: return videoFrame(listing, row, width, height, stop);
    case TileMedia::iconOnly: return nullptr;
  }
  return nullptr;
}

std::shared_ptr<const TilePicture> EntryPictureMaker::picture(const Listing& listing, std::size_t row, int width,
                                                              int height, std::uint32_t background,
                                                              const std::atomic<bool>& stop) {
  const ScanEntry& entry = listing.record(row);
  const std::u16string_view name = listing.name(row);
  const PreviewSource source{listing.fileSystem(), volume_, carved_, decryption_, &stop};
  const TileSource tile = tileSourceOf(source, entry, name, tileExtensionOf(entry, name), width, height);
  // Checked after the read so that a stopped job spends no time drawing.
  if (stop.load()) return nullptr;
  // Whatever drawnTile returns is checked again; bytes that tilePictureFromBmp refuses yield null.
  return tilePictureFromBmp(asBytes(drawnTile(tile.decodedExtension, tile.decoded(), width, height, background)));
}

std::shared_ptr<const TilePicture> EntryPictureMaker::videoFrame(const Listing& listing, std::size_t row, int width,
                                                                 int height, const std::atomic<bool>& stop) {
  const VideoEntry video{listing.fileSystem(), volume_, carved_, listing.record(row), decryption_, &stop};
  const VideoThumbnail frame = makeVideoThumbnail(video, {width, height}, {});
  // Any outcome but made yields null.
  if (frame.outcome != VideoThumbnailOutcome::made) return nullptr;
  return tilePictureFromBmp(asBytes(frame.bmp));
}

std::vector<std::byte> EntryPictureMaker::drawnPicture(const TileSource& source, int width, int height) {
  // A saved miniature is drawn on white, whatever the window's colour.
  return drawnTile(source.decodedExtension, source.decoded(), width, height, 0xFFFFFF);
}

std::vector<std::byte> EntryPictureMaker::videoFrame(MountedVolume& volume, const FileSystem& fileSystem,
                                                     CarvedFileData& carved, const ScanEntry& entry, int width,
                                                     int height) {
  VideoThumbnail frame =
      makeVideoThumbnail(VideoEntry{fileSystem, volume, carved, entry, decryption_}, {width, height}, {});
  // An empty vector stands for no frame; the BMP that was made is moved out.
  return frame.outcome == VideoThumbnailOutcome::made ? std::move(frame.bmp) : std::vector<std::byte>{};
}

}  // namespace orvicel::win32
