// The miniature recovery: for each file it walks, the recovery writes the
// picture the Miniatures view shows for it in place of the file's data:
// - the miniature the file stores, byte for byte: a JPEG's Exif thumbnail
//   (where the tile is drawn from it) or a camera RAW file's largest
//   embedded preview, named "<name>.thumbnail.jpg" or "<name>.preview.jpg";
// - else the tile as drawn from the picture, "<name>.miniature.bmp";
// - else a video's frame as its tile shows it, "<name>.frame.bmp".
// A file with none of these is not saved and is counted. Useful on its own
// where a picture's body is overwritten and its first clusters survive.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/thumbnails/entry_decryption.h"
#include "app/thumbnails/tile_source.h"
#include "recovery/recovery.h"

namespace orvicel {

enum class MiniatureKind : std::uint8_t { exifThumbnail, rawPreview, drawnPicture, videoFrame };
inline constexpr std::size_t miniatureKindCount = 4;

// What the output file's name gets after the file's own name.
std::u16string_view miniatureSuffix(MiniatureKind kind);

// Draws what the tiles draw, for the entries the recovery walks (the
// program's decoders; the test driver's FFmpeg). Each returns a BMP file
// image of the tile, or nothing when none can be made.
class MiniatureDrawing {
 public:
  virtual ~MiniatureDrawing() = default;
  // The tile of a picture from the bytes its source says to decode.
  virtual std::vector<std::byte> drawnPicture(const TileSource& source, int width, int height) = 0;
  // The tile of a video entry.
  virtual std::vector<std::byte> videoFrame(MountedVolume& volume, const FileSystem& fileSystem,
                                            CarvedFileData& carved, const ScanEntry& entry, int width,
                                            int height) = 0;
};

// How many miniatures of each kind one recovery wrote, and how many files
// had none. Read by the window while the worker counts.
struct MiniatureCounts {
  std::array<std::atomic<std::uint32_t>, miniatureKindCount> saved{};
  std::atomic<std::uint32_t> withoutMiniature{0};
  std::uint32_t savedTotal() const;
};

class MiniatureSaver final : public FileSaver {
 public:
  // `decryption` (may be null) decrypts the entries the file system keeps
  // encrypted; both must outlive the saver.
  MiniatureSaver(MiniatureDrawing& drawing, EntryDecryption* decryption)
      : drawing_(drawing), decryption_(decryption) {}

  SaveOutcome save(MountedVolume& volume, const FileSystem& fileSystem, const SavingContext& saving,
                   std::optional<RecoveryOutput> output, ScanEntry& entry,
                   std::u16string_view name) override;

  const MiniatureCounts& counts() const { return counts_; }
  // The kind of the last miniature written; none when the last file had none.
  std::optional<MiniatureKind> lastKind() const { return lastKind_; }

 private:
  MiniatureDrawing& drawing_;
  EntryDecryption* decryption_;
  MiniatureCounts counts_;
  std::optional<MiniatureKind> lastKind_;
};

}  // namespace orvicel
