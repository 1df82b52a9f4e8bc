/*
 * Chooses, for each entry, the miniature written in place of the file. For a picture this is the
 * Exif thumbnail or RAW preview that tileSourceOf finds stored, else the tile the drawing renders.
 * For a video it is the drawing's frame. The bytes are written through saveMadeBytes to the output
 * path plus the kind's suffix. A complete save bumps that kind's counter and sets lastKind_, and
 * the run's byte total is topped up to the file's full size.
 */
#include "app/thumbnail_view/miniature_saver.h"

#include <string>

#include "app/thumbnail_view/tile_geometry.h"
#include "app/thumbnail_view/tile_media.h"
#include "filesystems/filedata/entry_save.h"

namespace orvicel {
namespace {

struct Miniature {
  MiniatureKind kind;
  std::vector<std::byte> bytes;
};

std::vector<std::byte> copyOf(std::span<const std::byte> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::u16string_view miniatureSuffix(MiniatureKind kind) {
  switch (kind) {
    case MiniatureKind::exifThumbnail: return u".thumbnail.jpg";
    case MiniatureKind::rawPreview: return u".preview.jpg";
    case MiniatureKind::drawnPicture: return u".miniature.bmp";
    case MiniatureKind::videoFrame: return u".frame.bmp";
  }
  // Returned only for a value outside the four kinds.
  return u".miniature";
}

std::uint32_t MiniatureCounts::savedTotal() const {
  std::uint32_t total = 0;
  // Each counter is loaded separately, so a total read while the worker counts may mix counts from
  // slightly different moments.
  for (const auto& count : saved) total += count.load();
  return total;
}

SaveOutcome MiniatureSaver::save(MountedVolume& volume, const FileSystem& fileSystem, const SavingContext& saving,
                                 std::optional<RecoveryOutput> output, ScanEntry& entry,
                                 std::u16string_view name) {
  // Cleared first, so a file with no miniature or a failed save reports none as the last kind.
  lastKind_.reset();
  std::optional<Miniature> made;
  switch (tileMediaOf(entry, name)) {
    case TileMedia::picture: {
      const PreviewSource source{fileSystem, volume, saving.carved, decryption_};
      const TileSource tile =
          tileSourceOf(source, entry, name, tileExtensionOf(entry, name), tilePictureWidth, tilePictureHeight);
      // A stored miniature wins over drawing even when the picture decodes. For example, a JPEG
      // holding an Exif thumbnail is saved byte for byte as ".thumbnail.jpg".
      if (tile.stored != StoredMiniature::none) {
        made = Miniature{tile.stored == StoredMiniature::exifThumbnail ? MiniatureKind::exifThumbnail
                                                                       : MiniatureKind::rawPreview,
                         copyOf(tile.storedBytes())};
      } else if (!tile.decoded().empty()) {
        std::vector<std::byte> drawn = drawing_.drawnPicture(tile, tilePictureWidth, tilePictureHeight);
        if (!drawn.empty()) made = Miniature{MiniatureKind::drawnPicture, std::move(drawn)};
      }
      break;
    }
    case TileMedia::video: {
      std::vector<std::byte> frame =
          drawing_.videoFrame(volume, fileSystem, saving.carved, entry, tilePictureWidth, tilePictureHeight);
      if (!frame.empty()) made = Miniature{MiniatureKind::videoFrame, std::move(frame)};
      break;
    }
    case TileMedia::iconOnly: break;
  }
  if (!made) {
    counts_.withoutMiniature.fetch_add(1);
    // A skipped file still advances the bar by its whole size; a 5 000 000-byte file adds 5 000
    // 000.
    if (output) output->run.bytesWritten += static_cast<double>(entry.size.get());
    return reportNotSaved(output, entry);
  }
  // With no output this default stands: the miniature counts as complete and passed, but nothing
  // is written.
  SaveOutcome outcome{.end = SaveEnd::complete, .bytesPassed = made->bytes.size()};
  if (output) {
    const std::u16string path = std::u16string(output->path) + std::u16string(miniatureSuffix(made->kind));
    outcome = saveMadeBytes(saving, RecoveryOutput{output->run, path}, {}, made->bytes);
    // The whole recovery's bar goes by the files' sizes, of which only the
    // miniature was written.
    const auto size = static_cast<double>(entry.size.get());
    const auto written = static_cast<double>(made->bytes.size());
    // Example: a 4 000 000-byte photo whose 12 000-byte thumbnail was written adds 3 988 000 here.
    // A miniature larger than its file adds nothing.
    if (size > written) output->run.bytesWritten += size - written;
  }
  if (outcome.end == SaveEnd::complete) {
    // The kind's enum value indexes saved, which has miniatureKindCount slots, one per kind.
    counts_.saved[static_cast<std::size_t>(made->kind)].fetch_add(1);
    lastKind_ = made->kind;
  }
  return outcome;
}

}  // namespace orvicel
