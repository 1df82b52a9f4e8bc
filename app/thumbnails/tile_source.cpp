/*
 * Chooses the bytes a thumbnail tile is drawn from, and where its decoded part and any stored
 * miniature lie in them. RAW and TIFF entries first search one read of their first bytes for the
 * largest embedded JPEG. Other kinds, and RAW files without one, go through the kind-driven
 * preview extraction. For JPEG results the decoded part narrows to the Exif thumbnail when
 * tileJpegSource accepts it.
 */
#include "app/thumbnails/tile_source.h"

#include <algorithm>
#include <new>
#include <optional>

#include "app/thumbnails/embedded_jpegs.h"
#include "app/thumbnails/tile_jpeg_source.h"
#include "app/thumbnails/viewed_entry_bytes.h"

namespace orvicel {
namespace {

bool isRawOrTiff(PictureKind kind) { return kind != PictureKind::plain && kind != PictureKind::jpeg; }

// The first `limit` bytes of the entry (all of it when shorter); empty when
// they cannot all be read or there is no memory for them.
std::vector<std::byte> firstBytes(const PreviewSource& source, const ScanEntry& entry, std::uint64_t limit,
                                  std::span<std::byte> work) {
  ViewedEntryBytes reads(source.fileSystem, source.volume, source.carved, source.decryption, entry, source.stop);
  std::vector<std::byte> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(std::min(reads.size(), limit)));
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (reads.read(0, bytes, work) != bytes.size()) return {};
  return bytes;
}

std::span<const std::byte> rangeIn(const std::vector<std::byte>& bytes, PictureRange range) {
  return std::span<const std::byte>(bytes).subspan(range.offset, range.length);
}

// The offset comes from pointer difference, so part must lie inside bytes; tileJpegSource returns
// its input or a subspan of it.
PictureRange rangeOf(const std::vector<std::byte>& bytes, std::span<const std::byte> part) {
  return {static_cast<std::size_t>(part.data() - bytes.data()), part.size()};
}

// Where a JPEG's tile is decoded from: its Exif thumbnail when it serves.
PictureRange decodedPart(const std::vector<std::byte>& bytes, PictureRange jpeg, int boxWidth, int boxHeight) {
  return rangeOf(bytes, tileJpegSource(rangeIn(bytes, jpeg), boxWidth, boxHeight).bytes);
}

}  // namespace

TileSource tileSourceOf(const PreviewSource& source, const ScanEntry& entry, std::u16string_view displayName,
                        std::string_view extension, int boxWidth, int boxHeight, std::span<std::byte> work) {
  TileSource tile;
  const std::optional<PictureKind> kind = pictureKindOf(entry, displayName);
  if (!kind) return tile;
  if (isRawOrTiff(*kind)) {
    std::vector<std::byte> bytes = firstBytes(source, entry, largestPreviewRead, work);
    if (const std::optional<EmbeddedJpeg> preview = largestEmbeddedJpeg(bytes)) {
      tile.outcome = PreviewOutcome::found;
      tile.stored = StoredMiniature::rawPreview;
      tile.bytes = std::move(bytes);
      tile.storedRange = {preview->offset, preview->length};
      tile.decodedRange = decodedPart(tile.bytes, tile.storedRange, boxWidth, boxHeight);
      tile.decodedExtension = "jpg";
      return tile;
    }
  }
  // Reached for plain and JPEG kinds and for RAW or TIFF entries whose first read held no embedded
  // JPEG; this reads the entry again from its start.
  PreviewData preview = extractPreviewData(source, entry, *kind, work);
  tile.outcome = preview.outcome;
  const PictureRange picture{preview.pictureOffset, preview.pictureLength};
  tile.bytes = std::move(preview.bytes);
  if (picture.length == 0) return tile;
  // A RAW or TIFF result that was not found is its raw data, so it is decoded under the file's own
  // extension, like plain pictures.
  const bool jpeg = *kind == PictureKind::jpeg || (isRawOrTiff(*kind) && tile.outcome == PreviewOutcome::found);
  if (!jpeg) {
    tile.decodedRange = picture;
    tile.decodedExtension = std::string(extension);
    return tile;
  }
  tile.decodedExtension = "jpg";
  tile.decodedRange = decodedPart(tile.bytes, picture, boxWidth, boxHeight);
  // Only a JPEG file records its Exif thumbnail as a stored miniature, recognised by the decoded
  // range no longer starting where the picture does.
  if (*kind == PictureKind::jpeg && tile.decodedRange.offset != picture.offset) {
    tile.stored = StoredMiniature::exifThumbnail;
    tile.storedRange = tile.decodedRange;
  }
  return tile;
}

}  // namespace orvicel
