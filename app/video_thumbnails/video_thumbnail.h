// A frame of a video entry as a small picture: the explorer's tiles and its
// hover preview show one for every video entry, live, deleted or carved.
// FFmpeg reads the entry straight from the disk through the entry's file
// system (nothing is copied to a file first), decodes frames of the first
// video stream until one has content, and the frame is scaled into the box
// keeping its aspect ratio, centred on a black canvas of exactly the box.
//
// Every call owns its FFmpeg objects and its reader state; two threads may
// make thumbnails at once as long as each hands its own work buffer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/thumbnails/entry_decryption.h"
#include "app/video_thumbnails/thumbnail_box.h"
#include "app/video_thumbnails/video_bytes.h"
#include "app/video_thumbnails/video_extensions.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class VideoThumbnailOutcome {
  made,          // bmp holds the picture
  badRequest,    // a box that is not positive, or an entry without data
  readFailed,    // the entry's bytes could not be read where the decoder needed them
  notDecodable,  // no known container, no video stream, no decoder, or sizes out of bounds
  noPicture,     // every frame decoded within the limits was blank, or none was
  outOfMemory,
};

struct VideoThumbnail {
  VideoThumbnailOutcome outcome{VideoThumbnailOutcome::badRequest};
  // A 24-bit BMP file image, top row first, of exactly the box's size;
  // empty unless the outcome is `made`.
  std::vector<std::byte> bmp;
};

// The entry whose data is read, with what reads it; what decrypts an
// entry its file system keeps encrypted (none: no frame is made of it),
// and a flag that ends a decryption early.
struct VideoEntry {
  const FileSystem& fileSystem;
  MountedVolume& volume;
  CarvedFileData& carved;
  const ScanEntry& entry;
  EntryDecryption* decryption = nullptr;
  const std::atomic<bool>* stop = nullptr;
};

// Makes the thumbnail of `video` in `box`. `work` is the caller's own work
// buffer for the file system's reads (one per calling thread); it may be
// empty. The reading is bounded: at most 64 MiB of the entry are served to
// FFmpeg and at most 1,555 packets are read, so a damaged or endless entry
// gives an outcome, never a hang.
VideoThumbnail makeVideoThumbnail(const VideoEntry& video, ThumbnailBox box, std::span<std::byte> work);

// The same over any bytes (a test's buffer, a picture's preview bytes in
// the test driver).
VideoThumbnail makeVideoThumbnail(VideoBytes& bytes, ThumbnailBox box);

}  // namespace orvicel
