/*
 * Sizes Blackmagic RAW and RED R3D hits, both only as estimates. Blackmagic RAW reuses the
 * top-level box walk of the ISO media code. R3D follows a chain of big-endian 32-bit atom sizes,
 * and each atom must be named as isRedTagName requires; when header byte 7 is '2', every size is
 * rounded up to 4096. Both pass their end to estimatedEnd, which rejects ends of 1024 bytes or
 * less.
 */
#include "carving/formats/audio_video/camera_video.h"

#include <algorithm>

#include "carving/formats/audio_video/iso_boxes.h"
#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint64_t smallestCameraVideo = 1'024;
constexpr std::uint64_t redAlignment = 4'096;
constexpr std::uint32_t atomLimit = 1'000'000;

bool isUpperOrDigit(std::uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'); }

// A size rounded up to the alignment, or all ones when that would not fit.
std::uint64_t alignedUp(std::uint64_t size, std::uint64_t alignment) {
  // Example: a size of 5000 with alignment 4096 leaves 904, so 3192 is added to give 8192. A size
  // that is already aligned comes back unchanged.
  const std::uint64_t rest = size % alignment;
  if (rest == 0) return size;
  return size > ~std::uint64_t{0} - (alignment - rest) ? ~std::uint64_t{0} : size + (alignment - rest);
}

RawSize estimatedEnd(RawAnalysis& analysis, std::uint64_t end) {
  analysis.outcome.status = RawHitStatus::estimated;
  // The status is set to estimated even when the end is then rejected.
  return end > smallestCameraVideo ? media::sizeWithinVolume(analysis, end) : rawSizeRejected;
}

}  // namespace

bool isRedTagName(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // The offset is checked before it is subtracted from the size, so the subtraction cannot wrap.
  if (offset > bytes.size() || bytes.size() - offset < 4 || bytes[offset] != 'R') return false;
  const std::uint8_t last = bytes[offset + 3];
  return isUpperOrDigit(bytes[offset + 1]) && isUpperOrDigit(bytes[offset + 2]) &&
         (isUpperOrDigit(last) || (last >= 1 && last <= 16));
}

RawSize analyseBraw(RawAnalysis& analysis) {
  if (iso::boxAt(analysis.unit).size == 0) return rawSizeRejected;
  return estimatedEnd(analysis, iso::walkTopLevelBoxes(analysis).end);
}

RawSize analyseR3d(RawAnalysis& analysis) {
  const auto head = analysis.unit;
  // Byte 7 being '2' selects the layout in which each atom's size is rounded up to 4096.
  const bool aligned = head.size() > 7 && head[7] == '2';
  const auto roundedSize = [aligned](std::uint64_t size) { return aligned ? alignedUp(size, redAlignment) : size; };
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  std::uint64_t position = roundedSize(media::bigEndianAt<std::uint32_t>(head, 0));
  while (position < room && media::takeStep(analysis, atomLimit)) {
    const auto atom = media::readAt(analysis, position, 8);
    // A short read also fails the name check and ends the walk.
    if (!isRedTagName(atom, 4)) break;
    const std::uint64_t atomBytes = media::bigEndianAt<std::uint32_t>(atom, 0);
    // An atom shorter than its own 8-byte header would not move the position forward.
    if (atomBytes < 8) break;
    position += roundedSize(atomBytes);
    if (media::hasTextAt(atom, 4, "REOB")) break;  // the end-of-file atom
  }
  // Rounding can carry the position past the volume's end, so it is clamped to room.
  return estimatedEnd(analysis, std::min(position, room));
}

}  // namespace orvicel
