// The tile pictures of a volume's entries: pictures decoded from the bytes
// their file holds (the largest embedded preview of camera RAW and TIFF
// files, a JPEG's Exif thumbnail where it serves) by FFmpeg or qlx.dll,
// whichever is faster for the format, the other as fallback; videos as a
// frame FFmpeg decodes from the disk. Without qlx.dll pictures only FFmpeg
// decodes keep their type's icon. Encrypted entries are decrypted first.
// Each call reads into buffers of its own, so threads may share a maker;
// the miniature recovery draws its tiles through the same maker.
#pragma once

#include <windows.h>

#include <cstddef>
#include <mutex>

#include "app/thumbnail_view/miniature_saver.h"
#include "app/thumbnail_view/tile_picture_maker.h"
#include "app/thumbnails/entry_decryption.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class EntryPictureMaker final : public TilePictureMaker, public MiniatureDrawing {
 public:
  // `decryption` (none: encrypted entries keep their icon) must outlive
  // the maker.
  EntryPictureMaker(MountedVolume& volume, CarvedFileData& carved, EntryDecryption* decryption);

  bool canHavePicture(const Listing& listing, std::size_t row) const override;
  std::shared_ptr<const TilePicture> make(const Listing& listing, std::size_t row, int width, int height,
                                          std::uint32_t background, const std::atomic<bool>& stop) override;
  void warmUp() override;

  std::vector<std::byte> drawnPicture(const TileSource& source, int width, int height) override;
  std::vector<std::byte> videoFrame(MountedVolume& volume, const FileSystem& fileSystem, CarvedFileData& carved,
                                    const ScanEntry& entry, int width, int height) override;

 private:
  std::shared_ptr<const TilePicture> picture(const Listing& listing, std::size_t row, int width, int height,
                                             std::uint32_t background, const std::atomic<bool>& stop);
  std::shared_ptr<const TilePicture> videoFrame(const Listing& listing, std::size_t row, int width, int height,
                                                const std::atomic<bool>& stop);

  MountedVolume& volume_;
  CarvedFileData& carved_;
  EntryDecryption* decryption_;
  std::once_flag warmedUp_;
};

}  // namespace orvicel::win32
