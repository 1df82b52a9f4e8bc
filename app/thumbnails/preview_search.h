// The search for a picture in the first bytes of an entry, by its picture
// kind, over reads of those bytes: the program reads them through the
// entry's file system (preview_data.h), tests and the fuzz target from a
// buffer. Pure apart from the reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "app/thumbnails/preview_data.h"

namespace orvicel {

class PreviewReads {
 public:
  virtual ~PreviewReads() = default;
  // The size of the entry's data.
  virtual std::uint64_t size() const = 0;
  // Copies the data from `offset` on into `destination` (not empty) and
  // returns how many bytes are valid: fewer only at the end of the data or
  // before a read that failed.
  virtual std::size_t read(std::uint64_t offset, std::span<std::byte> destination) = 0;
};

// The bytes read, in amounts bounded by the kind (the whole file only for
// plain pictures and JPEG files, at most 256 MiB), and where the picture
// lies in them. A read that fails is notRead; bytes of a damaged file are
// never handed on as its picture.
PreviewData readPreviewData(PictureKind kind, PreviewReads& reads);

}  // namespace orvicel
