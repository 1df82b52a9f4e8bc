#include "app/video_thumbnails/entry_video_bytes.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

std::uint64_t EntryVideoBytes::size() const {
  // A carved entry's size is the carving's, whatever the volume's file
  // system keeps for its own entries.
  if (video_.entry.kind == entryKindCarved) return video_.entry.size.get();
  return video_.fileSystem.dataSize(video_.entry);
}

std::size_t EntryVideoBytes::read(std::uint64_t offset, std::span<std::byte> destination) {
  return video_.fileSystem.readRange(video_.volume, video_.carved, video_.entry, offset, destination, work_);
}

}  // namespace orvicel
