#include "carving/formats/audio_video/matroska.h"

#include <algorithm>
#include <array>
#include <bit>

#include "carving/formats/audio_video/media_reads.h"

namespace orvicel {

namespace {

constexpr std::uint32_t ebmlHeaderId = 0x1A45DFA3;
constexpr std::uint32_t segmentId = 0x18538067;
constexpr std::uint32_t clusterId = 0x1F43B675;
// What the walk of a segment of unknown size passes: the segment's top-level
// elements, and the children of a cluster whose size a live writer left
// unknown too.
constexpr std::array<std::uint32_t, 17> walkedElements{
    0x114D9B74, 0x1549A966, 0x1654AE6B, clusterId,  // SeekHead, Info, Tracks, Cluster
    0x1C53BB6B, 0x1043A770, 0x1254C367, 0x1941A469,  // Cues, Chapters, Tags, Attachments
    0xEC,       0xBF,                                // Void, CRC-32
    0xE7,       0xA3,       0xA0,       0xAB,        // Timestamp, SimpleBlock, BlockGroup, PrevSize
    0xA7,       0x58D7,     0xAF,                    // Position, SilentTracks, EncryptedBlock
};
constexpr std::uint32_t elementLimit = 50'000'000;
constexpr std::uint32_t elementHeadBytes = 12;  // the longest identifier (4) and size (8)

// An element's identifier or size: a variable-length number whose leading
// zero bits say how many bytes follow its first.
struct VarInt {
  std::uint64_t value = 0;
  std::uint32_t width = 0;  // 0: not readable or not a number
  bool unknown = false;     // a size with every value bit set
};

VarInt readVarInt(std::span<const std::uint8_t> bytes, std::size_t offset, std::uint32_t widest, bool keepMarker) {
  if (offset >= bytes.size() || bytes[offset] == 0) return {};
  const auto width = static_cast<std::uint32_t>(std::countl_zero(bytes[offset])) + 1;
  if (width > widest || width > bytes.size() - offset) return {};
  const std::uint8_t marker = static_cast<std::uint8_t>(0x80 >> (width - 1));
  std::uint64_t value = keepMarker ? bytes[offset] : bytes[offset] & (marker - 1);
  bool allOnes = (bytes[offset] & (marker - 1)) == marker - 1;
  for (std::uint32_t i = 1; i < width; ++i) {
    value = value << 8 | bytes[offset + i];
    allOnes = allOnes && bytes[offset + i] == 0xFF;
  }
  return {value, width, allOnes};
}

struct Element {
  std::uint32_t id = 0;
  std::uint64_t headBytes = 0;  // 0: no element
  std::uint64_t dataBytes = 0;
  bool unknownSize = false;
};

Element elementAt(std::span<const std::uint8_t> bytes) {
  const VarInt id = readVarInt(bytes, 0, 4, true);
  if (id.width == 0) return {};
  const VarInt size = readVarInt(bytes, id.width, 8, false);
  if (size.width == 0) return {};
  return {static_cast<std::uint32_t>(id.value), std::uint64_t{id.width} + size.width, size.value, size.unknown};
}

bool isWalked(std::uint32_t id) { return std::find(walkedElements.begin(), walkedElements.end(), id) != walkedElements.end(); }

// The end of a segment of unknown size: behind its last top-level element,
// or behind the last child of its last cluster when that cluster's size is
// unknown too.
std::uint64_t endOfUnknownSegment(RawAnalysis& analysis, std::uint64_t position) {
  const std::uint64_t room = media::bytesToVolumeEnd(analysis);
  while (position < room && media::takeStep(analysis, elementLimit)) {
    const Element child = elementAt(media::readForwardUpTo(analysis, position, elementHeadBytes, 256 * 1024));
    if (child.headBytes == 0 || !isWalked(child.id)) break;
    if (child.unknownSize) {
      if (child.id != clusterId) break;
      position += child.headBytes;
      continue;
    }
    const std::uint64_t length = child.headBytes + child.dataBytes;
    if (length > room - position) return room;  // cut by the volume's end
    position += length;
  }
  analysis.outcome.status = RawHitStatus::estimated;
  return position;
}

}  // namespace

RawSize analyseMatroska(RawAnalysis& analysis) {
  const Element header = elementAt(analysis.unit);
  if (header.id != ebmlHeaderId || header.unknownSize || header.dataBytes > analysis.unit.size()) return rawSizeRejected;
  const std::uint64_t segmentStart = header.headBytes + header.dataBytes;
  const Element segment = elementAt(media::readForwardUpTo(analysis, segmentStart, elementHeadBytes, 4096));
  if (segment.id != segmentId) return rawSizeRejected;
  const std::uint64_t dataStart = segmentStart + segment.headBytes;
  if (segment.unknownSize) return media::sizeWithinVolume(analysis, endOfUnknownSegment(analysis, dataStart));
  return media::sizeWithinVolume(analysis, dataStart + segment.dataBytes);
}

}  // namespace orvicel
