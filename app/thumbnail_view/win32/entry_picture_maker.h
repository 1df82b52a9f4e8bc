// The tile pictures of a volume's entries: pictures decoded by qlx.dll
// from the bytes their file holds (an embedded preview for camera RAW and
// TIFF files), videos as a frame FFmpeg decodes from the disk. Without
// qlx.dll pictures keep their type's icon; videos still get their frame.
// Each call reads into buffers of its own, so threads may share a maker.
#pragma once

#include <windows.h>

#include <cstddef>
#include <mutex>

#include "app/thumbnail_view/tile_picture_maker.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class EntryPictureMaker final : public TilePictureMaker {
 public:
  EntryPictureMaker(MountedVolume& volume, CarvedFileData& carved);

  bool canHavePicture(const Listing& listing, std::size_t row) const override;
  std::shared_ptr<const TilePicture> make(const Listing& listing, std::size_t row, int width, int height,
                                          std::uint32_t background, const std::atomic<bool>& stop) override;
  void warmUp() override;

 private:
  std::shared_ptr<const TilePicture> picture(const Listing& listing, std::size_t row, int width, int height,
                                             std::uint32_t background);
  std::shared_ptr<const TilePicture> videoFrame(const Listing& listing, std::size_t row, int width, int height);

  MountedVolume& volume_;
  CarvedFileData& carved_;
  std::once_flag warmedUp_;
};

}  // namespace orvicel::win32
