#include "app/thumbnails/preview_data.h"

#include "app/thumbnails/preview_search.h"

namespace orvicel {
namespace {

// An entry's bytes through its file system; carved entries through the
// reader of carved data, whatever the file system.
class EntryPreviewReads final : public PreviewReads {
 public:
  EntryPreviewReads(const PreviewSource& source, const ScanEntry& entry, std::span<std::byte> work)
      : source_(source), entry_(entry), work_(work) {}

  std::uint64_t size() const override { return source_.fileSystem.dataSize(entry_); }

  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    return source_.fileSystem.readRange(source_.volume, source_.carved, entry_, offset, destination, work_);
  }

 private:
  const PreviewSource& source_;
  const ScanEntry& entry_;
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
