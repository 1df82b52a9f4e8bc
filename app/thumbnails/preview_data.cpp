/*
 * Binds the preview search to an entry's real bytes. An adapter presents the entry, read through
 * its file system, carved-data reader and decryption, as the PreviewReads the search consumes. The
 * name-based overload resolves the kind first, so non-pictures cost no read.
 */
#include "app/thumbnails/preview_data.h"

#include "app/thumbnails/preview_search.h"
#include "app/thumbnails/viewed_entry_bytes.h"

namespace orvicel {
namespace {

// An entry's bytes as the viewers read them.
class EntryPreviewReads final : public PreviewReads {
 public:
  // Only the span is kept, so the caller's work buffer must outlive every read.
  EntryPreviewReads(const PreviewSource& source, const ScanEntry& entry, std::span<std::byte> work)
      : bytes_(source.fileSystem, source.volume, source.carved, source.decryption, entry, source.stop), work_(work) {}

  std::uint64_t size() const override { return bytes_.size(); }

  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    return bytes_.read(offset, destination, work_);
  }

 private:
  ViewedEntryBytes bytes_;
  std::span<std::byte> work_;
};

}  // namespace

PreviewData extractPreviewData(const PreviewSource& source, const ScanEntry& entry, PictureKind kind,
                               std::span<std::byte> work) {
  EntryPreviewReads reads(source, entry, work);
  return readPreviewData(kind, reads);
}

PreviewData extractPreviewData(const PreviewSource& source, const ScanEntry& entry, std::u16string_view displayName,
                               std::span<std::byte> work) {
  const std::optional<PictureKind> kind = pictureKindOf(entry, displayName);
  if (!kind) return PreviewData{};
  return extractPreviewData(source, entry, *kind, work);
}

}  // namespace orvicel
