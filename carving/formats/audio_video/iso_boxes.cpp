#include "carving/formats/audio_video/iso_boxes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel::iso {

namespace {

constexpr std::uint32_t boxLimit = 1'000'000;

// The box types found at the top level of the files of this family.
constexpr std::array<std::string_view, 18> wellKnownTypes{
    "ftyp", "styp", "moov", "mdat", "free", "skip", "wide", "uuid", "meta",
    "moof", "mfra", "sidx", "ssix", "pdin", "prft", "emsg", "pnot", "idat",
};

bool isWellKnownType(std::span<const std::uint8_t> bytes) {
  return std::any_of(wellKnownTypes.begin(), wellKnownTypes.end(),
                     [&](std::string_view type) { return media::hasTextAt(bytes, 4, type); });
}

// The header of the box at `position`: 8 bytes, or 16 when its size is in
// 64 bits (a read asks for what it needs, not for what happens to follow).
std::span<const std::uint8_t> headerAt(RawAnalysis& analysis, std::uint64_t position) {
  const auto head = media::readAt(analysis, position, 8);
  const bool largeSize = head.size() >= 8 && media::bigEndianAt<std::uint32_t>(head, 0) == 1;
  return largeSize ? media::readAt(analysis, position, 16) : head;
}

// Whether a box header, or the volume's end, lies at `position`.
bool boxOrVolumeEndAt(RawAnalysis& analysis, std::uint64_t position, std::uint64_t room) {
  return position == room || boxAt(headerAt(analysis, position)).size != 0;
}

}  // namespace

Box boxAt(std::span<const std::uint8_t> bytes) {
  if (!media::isBoxTypeName(bytes, 4)) return {};
  std::uint64_t size = media::bigEndianAt<std::uint32_t>(bytes, 0);
  std::uint64_t header = 8;
  if (size == 1) {
    size = media::bigEndianAt<std::uint64_t>(bytes, 8);
    header = 16;
  }
  if (size < header) return {};
  return {size, media::hasTextAt(bytes, 4, "ftyp"), media::hasTextAt(bytes, 4, "moov"),
          media::hasTextAt(bytes, 4, "mdat"), isWellKnownType(bytes)};
}

BoxWalk walkTopLevelBoxes(RawAnalysis& analysis) {
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  BoxWalk walk;
  while (walk.end < room && media::takeStep(analysis, boxLimit)) {
    const Box box = boxAt(headerAt(analysis, walk.end));
    if (box.size == 0 || (box.isFileType && walk.end != 0) || (box.isMovie && walk.movieBytes != 0)) break;
    if (box.size > room - walk.end) {
      if (box.isMediaData) walk.end = room;
      break;
    }
    if (walk.end != 0 && !box.isWellKnown && !boxOrVolumeEndAt(analysis, walk.end + box.size, room)) break;
    if (box.isMovie) {
      walk.movieOffset = walk.end;
      walk.movieBytes = box.size;
    }
    walk.end += box.size;
  }
  return walk;
}

}  // namespace orvicel::iso
