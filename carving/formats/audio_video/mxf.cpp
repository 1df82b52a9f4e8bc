#include "carving/formats/audio_video/mxf.h"

#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view labelPrefix = "\x06\x0E\x2B\x34"sv;
constexpr std::string_view randomIndexPack = "\x06\x0E\x2B\x34\x02\x05\x01\x01\x0D\x01\x02\x01\x01\x11\x01\x00"sv;
constexpr std::uint32_t keyBytes = 16;
constexpr std::uint32_t itemHeadBytes = keyBytes + 9;  // the key and the longest BER length
constexpr std::uint64_t shortestMxf = 8 * 1024;
constexpr std::uint32_t itemLimit = 1'000'000;
constexpr std::uint32_t itemReadAhead = 0x80400;

// The item's head and value bytes; 0 when the length is no BER number.
std::uint64_t itemBytes(std::span<const std::uint8_t> item) {
  if (item.size() <= keyBytes) return 0;
  const std::uint8_t first = item[keyBytes];
  if (first < 0x80) return keyBytes + 1 + std::uint64_t{first};
  const std::uint32_t width = first & 0x7Fu;
  if (width == 0 || width > 8 || item.size() < keyBytes + 1 + width) return 0;
  const auto length = media::bigEndianAt<std::uint64_t>(item, keyBytes + 1, width);
  const std::uint64_t head = keyBytes + 1 + width;
  return length > ~std::uint64_t{0} - head ? 0 : head + length;
}

}  // namespace

RawSize analyseMxf(RawAnalysis& analysis) {
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  std::uint64_t position = 0;
  while (position < room && media::takeStep(analysis, itemLimit)) {
    const auto item = media::readForwardUpTo(analysis, position, itemHeadBytes, itemReadAhead);
    const std::uint64_t length = media::hasTextAt(item, 0, labelPrefix) ? itemBytes(item) : 0;
    if (length == 0) break;
    if (length > room - position) {
      // Cut by the volume's end, or a damaged length: the items before this
      // one are all the walk is sure of.
      analysis.outcome.status = RawHitStatus::estimated;
      analysis.outcome.skipBytes = position;
      position = room;
      break;
    }
    position += length;
    if (media::hasTextAt(item, 0, randomIndexPack)) {
      analysis.outcome.status = RawHitStatus::verified;
      break;
    }
  }
  return position >= shortestMxf ? position : rawSizeRejected;
}

}  // namespace orvicel
