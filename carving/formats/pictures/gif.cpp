#include "carving/formats/pictures/gif.h"

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"

namespace orvicel {

namespace {

constexpr std::uint8_t extensionIntroducer = 0x21;
constexpr std::uint8_t imageSeparator = 0x2C;
constexpr std::uint8_t gifTrailer = 0x3B;

constexpr std::uint64_t screenDescriptorEnd = 13;
constexpr std::uint64_t globalTablePackedField = 10;
// The image separator, the descriptor's nine bytes and the LZW code size.
constexpr std::uint64_t imageDescriptorBytes = 11;
constexpr std::uint64_t localTablePackedField = 9;
constexpr std::uint32_t blockReadAhead = 16'384;

// The colour table that a packed field announces: 3 × 2^(n+1) bytes.
std::uint64_t colourTableBytes(std::uint8_t packed) { return (packed & 0x80) != 0 ? 3u << ((packed & 0x07) + 1) : 0; }

// The walk over a GIF's blocks; each method answers false when the bytes
// ran out (unreadable, or the analysis's steps spent). Every sub-block
// costs a step: an animation of many megabytes takes tens of thousands.
class GifWalk {
 public:
  explicit GifWalk(RawAnalysis& analysis) : hit_(analysis) {}

  HitReader& hit() { return hit_; }
  std::uint64_t position() const { return position_; }
  void advance(std::uint64_t bytes) { position_ += bytes; }

  bool byteAt(std::uint64_t offset, std::uint8_t& byte) {
    const auto bytes = hit_.next(position_ + offset, 1, blockReadAhead);
    if (bytes.empty()) return false;
    byte = bytes[0];
    return true;
  }

  // Data sub-blocks up to and with their terminating zero length.
  bool skipSubBlocks() {
    std::uint8_t length = 0;
    do {
      if (!hit_.step() || !byteAt(0, length)) return false;
      position_ += 1u + length;
    } while (length != 0);
    return true;
  }

  // Extensions (introducer, label, sub-blocks) until a byte that starts none.
  bool skipExtensions() {
    std::uint8_t introducer = 0;
    while (byteAt(0, introducer)) {
      if (introducer != extensionIntroducer) return true;
      position_ += 2;
      if (!skipSubBlocks()) return false;
    }
    return false;
  }

 private:
  HitReader hit_;
  std::uint64_t position_ = 0;
};

}  // namespace

bool isGifHeader(std::span<const std::uint8_t> unit) {
  return unit.size() > 5 && (unit[4] == '7' || unit[4] == '9') && unit[5] == 'a';
}

RawSize analyseGif(RawAnalysis& analysis) {
  GifWalk walk(analysis);
  HitReader& hit = walk.hit();
  std::uint8_t packed = 0;
  if (!walk.byteAt(globalTablePackedField, packed)) return rawSizeRejected;
  walk.advance(screenDescriptorEnd + colourTableBytes(packed));

  while (true) {
    std::uint8_t block = 0;
    if (!walk.skipExtensions() || !walk.byteAt(0, block)) return hit.estimated(walk.position());
    if (block == gifTrailer) return hit.verified(walk.position() + 1);
    if (block != imageSeparator) return hit.roundUpToUnit(walk.position());
    if (!walk.byteAt(localTablePackedField, packed)) return hit.estimated(walk.position());
    walk.advance(imageDescriptorBytes + colourTableBytes(packed));
    if (!walk.skipSubBlocks()) return hit.roundUpToUnit(walk.position());
  }
}

}  // namespace orvicel
