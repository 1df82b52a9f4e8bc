// The bytes a picture decoder needs to draw an entry's thumbnail: the whole
// file for plain pictures and JPEG files, the embedded JPEG preview for
// camera RAW and TIFF files, read through the entry's file system (live,
// deleted and carved entries alike) in amounts bounded by the kind.
//
// Each call reads into buffers of its own through the file system's range
// reader, which several threads may use at once (the device serialises the
// reads), so extractions hold no lock and callers on different threads do
// not wait for each other.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/thumbnails/entry_decryption.h"
#include "app/thumbnails/picture_kind.h"
#include "disk/mounted_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/filedata/carved_file_data.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class PreviewOutcome : std::uint8_t {
  notAPicture,        // the entry's name says no picture; nothing read
  notRead,            // nothing could be read (no data, a failed read, over 256 MiB)
  notItsFormat,       // a JPEG file whose bytes do not begin as a JPEG; no data kept
  noEmbeddedPicture,  // a RAW or TIFF file without a usable JPEG: its data read
                      // so far
  found,              // the picture lies in the data (for plain and JPEG files: all of it)
};

struct PreviewData {
  PreviewOutcome outcome = PreviewOutcome::notAPicture;
  // The kind the entry was read as (meaningless for notAPicture).
  PictureKind kind = PictureKind::plain;
  // What was read from the start of the entry's data; the caller owns it.
  std::vector<std::byte> bytes;
  // Where the picture lies in `bytes`: all of it for found plain and JPEG
  // files and for noEmbeddedPicture, the embedded JPEG for a found RAW or
  // TIFF file, nothing otherwise. Always inside `bytes`.
  std::size_t pictureOffset = 0;
  std::size_t pictureLength = 0;

  // The bytes to hand the decoder; empty for notAPicture, notRead and
  // notItsFormat.
  std::span<const std::byte> picture() const {
    return std::span<const std::byte>(bytes).subspan(pictureOffset, pictureLength);
  }
  // Whether picture() is a JPEG found inside a RAW or TIFF file, so that the
  // decoder should be told "jpg" instead of the file's own extension.
  bool isEmbeddedJpeg() const {
    return outcome == PreviewOutcome::found && kind != PictureKind::plain && kind != PictureKind::jpeg;
  }
};

// Where the entry's bytes come from: the volume, its file system, the
// reader of carved entries' data (a SavingContext's `carved`) and what
// decrypts the entries the file system keeps encrypted (none: those give
// notRead), with a flag that ends a decryption early.
struct PreviewSource {
  const FileSystem &fileSystem;
  MountedVolume &volume;
  CarvedFileData &carved;
  EntryDecryption *decryption = nullptr;
  const std::atomic<bool> *stop = nullptr;
};

// The preview bytes of an entry of kind `kind`. `work` is handed to the
// file system's reads (it holds them when it takes a cluster; may be
// empty).
PreviewData extractPreviewData(const PreviewSource &source, const ScanEntry &entry, PictureKind kind,
                               std::span<std::byte> work = {});

// The same for an entry named `displayName` (see pictureKindOf): notAPicture,
// with nothing read, when the name says it is none.
PreviewData extractPreviewData(const PreviewSource &source, const ScanEntry &entry, std::u16string_view displayName,
                               std::span<std::byte> work = {});

}  // namespace orvicel
