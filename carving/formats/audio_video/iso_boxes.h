// The top-level boxes of an ISO base media file (and of the formats built
// the same way): each a 32-bit big-endian size, or 1 and a 64-bit size
// behind the type, and a four-character type.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel::iso {

struct Box {
  std::uint64_t size = 0;  // header included; 0: no box
  bool isFileType = false;
  bool isMovie = false;
  bool isMediaData = false;
  bool isWellKnown = false;  // a type that writers put at the top level
};

// The box whose header starts `bytes`: a type of box-name characters and a
// size that covers at least its header.
Box boxAt(std::span<const std::uint8_t> bytes);

struct BoxWalk {
  std::uint64_t end = 0;  // behind the last box taken, at most the volume's end
  std::uint64_t movieOffset = 0;  // the movie box, when one was met
  std::uint64_t movieBytes = 0;
};

// Walks the boxes from the hit's start until one is no box, a second
// file-type or movie box begins (the next file's), a box other than the
// media data passes the volume's end (more likely noise than the file's; the
// media data is what a volume's end cuts), or a box of a type that is not
// well known is followed by neither a box nor the volume's end: the bytes
// behind a file pass for a box header now and then, and the size they give
// would carry the file hundreds of megabytes into what follows it.
BoxWalk walkTopLevelBoxes(RawAnalysis& analysis);

}  // namespace orvicel::iso
