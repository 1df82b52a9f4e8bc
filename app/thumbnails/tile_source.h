// What a picture entry's tile is drawn from and what its miniature is:
// - a JPEG file: the camera's Exif thumbnail where it serves the tile
//   (tile_jpeg_source.h), stored as it is; else the whole picture;
// - a camera RAW or TIFF file: its largest whole embedded JPEG, stored as it
//   is, and drawn from that preview's own Exif thumbnail where it serves
//   the tile; without one, the preview the kind's search finds, if any;
// - other pictures: the whole file, drawn.
// The tiles decode `decoded()`; the miniature recovery saves `stored()`
// byte for byte where there is one, else the tile as drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/thumbnails/preview_data.h"

namespace orvicel {

enum class StoredMiniature : std::uint8_t {
  none,           // the tile is drawn from the picture itself
  exifThumbnail,  // a JPEG's camera thumbnail
  rawPreview,     // a camera RAW or TIFF file's largest embedded JPEG
};

struct PictureRange {
  std::size_t offset = 0;
  std::size_t length = 0;
};

struct TileSource {
  // How the bytes were read: notAPicture, notRead and notItsFormat leave
  // nothing to draw.
  PreviewOutcome outcome = PreviewOutcome::notAPicture;
  StoredMiniature stored = StoredMiniature::none;
  std::vector<std::byte> bytes;  // read from the start of the entry
  PictureRange storedRange;      // in `bytes`, with a stored miniature
  PictureRange decodedRange;     // in `bytes`: what the tile decodes
  // The extension the decoder is told ("jpg" for an embedded JPEG).
  std::string decodedExtension;

  std::span<const std::byte> storedBytes() const { return slice(storedRange); }
  std::span<const std::byte> decoded() const { return slice(decodedRange); }

 private:
  std::span<const std::byte> slice(PictureRange range) const {
    return std::span<const std::byte>(bytes).subspan(range.offset, range.length);
  }
};

// RAW and TIFF files are read this far for their largest preview (the
// whole file when it is shorter): camera previews lie in their first MiBs.
inline constexpr std::uint64_t largestPreviewRead = std::uint64_t{32} << 20;

// The tile source of a picture entry named `displayName` for a tile of
// `boxWidth` x `boxHeight`; `extension` is the entry's own lower-case
// extension, told to the decoder for a whole picture. `work` is handed to
// the file system's reads.
TileSource tileSourceOf(const PreviewSource& source, const ScanEntry& entry, std::u16string_view displayName,
                        std::string_view extension, int boxWidth, int boxHeight, std::span<std::byte> work = {});

}  // namespace orvicel
