// The bytes of an entry on a volume, live, deleted or carved, read through
// its file system for the video decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/video_thumbnails/video_bytes.h"
#include "app/video_thumbnails/video_thumbnail.h"

namespace orvicel {

class EntryVideoBytes final : public VideoBytes {
 public:
  // `work` is the caller's work buffer for the reads; it may be empty.
  EntryVideoBytes(const VideoEntry& video, std::span<std::byte> work) : video_(video), work_(work) {}

  std::uint64_t size() const override;
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override;

 private:
  const VideoEntry& video_;
  std::span<std::byte> work_;
};

}  // namespace orvicel
