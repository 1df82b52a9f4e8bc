// The bytes of an entry on a volume, live, deleted or carved, read for the
// video decoder as the viewers read them (an encrypted entry decrypted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/thumbnails/viewed_entry_bytes.h"
#include "app/video_thumbnails/video_bytes.h"
#include "app/video_thumbnails/video_thumbnail.h"

namespace orvicel {

class EntryVideoBytes final : public VideoBytes {
 public:
  // `work` is the caller's work buffer for the reads; it may be empty.
  EntryVideoBytes(const VideoEntry& video, std::span<std::byte> work)
      : bytes_(video.fileSystem, video.volume, video.carved, video.decryption, video.entry, video.stop), work_(work) {}

  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    return bytes_.read(offset, destination, work_);
  }

 private:
  ViewedEntryBytes bytes_;
  std::span<std::byte> work_;
};

}  // namespace orvicel
