/*
 * Sizes an OpenEXR file from its chunk offset table. readHeader walks the attributes into an
 * ExrHeader and records where the table starts. chunkCount derives the table's length from the
 * data window, the compression and the tiles, and farthestChunk reads that many offsets so
 * analyseExr can add the length stated at the farthest chunk. Without a count,
 * estimateFromGrowingOffsets reads offsets while they increase. Each loop spends one HitReader
 * step and gives up when step refuses.
 */
#include "carving/formats/pictures/openexr.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "carving/formats/pictures/saturating.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

// Behind the four-byte magic number and the four-byte version field whose flag bits follow.
constexpr std::uint64_t attributesStart = 8;
// A header longer than this is taken for damage.
constexpr std::uint32_t longestExrHeader = 0x100000;
constexpr std::uint32_t tiledFlag = 0x200;
// Deep-data and multi-part files get no chunk count and are estimated instead.
constexpr std::uint32_t deepDataFlag = 0x800;
constexpr std::uint32_t multiPartFlag = 0x1000;
// Offsets read at most when their count is not known.
constexpr std::uint32_t mostGuessedOffsets = 65'537;
constexpr std::uint32_t tableReadAhead = 65'536;

// The optionals stay empty until their attribute appears with the expected size, and chunkCount
// gives no count while any of them is empty.
struct ExrHeader {
  std::uint64_t end = 0;  // the offset table's start
  bool tiled = false;
  std::optional<std::uint8_t> compression;
  std::optional<std::uint64_t> width, height;
  // Zero until a tiles attribute is read, which tileCount rejects.
  std::uint64_t tileWidth = 0, tileHeight = 0;
  std::uint8_t levelMode = 0, roundingMode = 0;
};

// The attributes the chunk count depends on.
void takeAttribute(ExrHeader& header, std::string_view name, std::span<const std::uint8_t> value) {
  if (name == "compression" && value.size() == 1) header.compression = value[0];
  // Bounds are inclusive and signed, so (0,0)-(1919,1079) gives 1920 by 1080. The 64-bit
  // arithmetic keeps extreme bounds from overflowing, and an inverted window leaves both sides
  // unset.
  if (name == "dataWindow" && value.size() == 16) {
    const auto xMin = static_cast<std::int32_t>(littleEndianAt<std::uint32_t>(value, 0));
    const auto yMin = static_cast<std::int32_t>(littleEndianAt<std::uint32_t>(value, 4));
    const auto xMax = static_cast<std::int32_t>(littleEndianAt<std::uint32_t>(value, 8));
    const auto yMax = static_cast<std::int32_t>(littleEndianAt<std::uint32_t>(value, 12));
    if (xMax >= xMin && yMax >= yMin) {
      header.width = static_cast<std::uint64_t>(std::int64_t{xMax} - xMin + 1);
      header.height = static_cast<std::uint64_t>(std::int64_t{yMax} - yMin + 1);
    }
  }
  if (name == "tiles" && value.size() == 9) {
    header.tileWidth = littleEndianAt<std::uint32_t>(value, 0);
    header.tileHeight = littleEndianAt<std::uint32_t>(value, 4);
    header.levelMode = value[8] & 0x0F;
    header.roundingMode = value[8] >> 4;
  }
}

// The NUL-terminated text at `at`, or none when it does not end inside.
std::optional<std::string_view> textAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at >= bytes.size()) return std::nullopt;
  const auto rest = bytes.subspan(at);
  const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
  if (end == rest.end()) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(end - rest.begin()));
}

// Gives none when an attribute runs past the fetched bytes, a name or type lacks its NUL, a stated
// value size passes the end, or the steps run out. An empty name ends the list, and the offset
// table follows it.
std::optional<ExrHeader> readHeader(HitReader& hit, std::span<const std::uint8_t> bytes) {
  ExrHeader header;
  header.tiled = (littleEndianAt<std::uint32_t>(bytes, 4) & tiledFlag) != 0;
  std::size_t at = attributesStart;
  while (hit.step()) {
    if (at >= bytes.size()) return std::nullopt;
    if (bytes[at] == 0) {
      header.end = at + 1;
      return header;
    }
    const auto name = textAt(bytes, at);
    const auto type = name ? textAt(bytes, at + name->size() + 1) : std::nullopt;
    if (!type) return std::nullopt;
    const std::size_t sizeAt = at + name->size() + type->size() + 2;
    if (sizeAt + 4 > bytes.size()) return std::nullopt;
    const std::uint32_t valueBytes = littleEndianAt<std::uint32_t>(bytes, sizeAt);
    // The check above keeps this subtraction from wrapping.
    if (valueBytes > bytes.size() - sizeAt - 4) return std::nullopt;
    takeAttribute(header, *name, bytes.subspan(sizeAt + 4, valueBytes));
    at = sizeAt + 4 + valueBytes;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> linesPerChunk(std::uint8_t compression) {
  switch (compression) {
    case 0: case 1: case 2: return 1;    // none, RLE, ZIPS
    case 3: case 5: return 16;           // ZIP, PXR24
    case 4: case 6: case 7: case 8: return 32;  // PIZ, B44, B44A, DWAA
    case 9: return 256;                  // DWAB
    default: return std::nullopt;
  }
}

// A level's side: the full side halved `level` times, rounded down or up,
// never below 1.
std::uint64_t levelSide(std::uint64_t side, unsigned level, bool roundUp) {
  const std::uint64_t divisor = std::uint64_t{1} << level;
  return std::max<std::uint64_t>(roundUp ? ceilDiv(side, divisor) : side / divisor, 1);
}

// A side of 8 rounded down gives levels 8, 4, 2 and 1, so 4; the cap keeps levelSide's shift below
// 64.
unsigned levelCount(std::uint64_t side, bool roundUp) {
  unsigned levels = 1;
  while (levels < 64 && levelSide(side, levels - 1, roundUp) > 1) ++levels;
  return levels;
}

// Mode 0 has one level, mode 1 pairs each x level with the same y level up to the larger count,
// and mode 2 takes every pair. For example, 1920 by 1080 in 64-pixel tiles at one level gives 30
// times 17, so 510 tiles.
std::optional<std::uint64_t> tileCount(const ExrHeader& header) {
  if (header.tileWidth == 0 || header.tileHeight == 0 || header.levelMode > 2 || header.roundingMode > 1) {
    return std::nullopt;
  }
  const bool roundUp = header.roundingMode == 1;
  const auto tilesOf = [&](unsigned levelX, unsigned levelY) {
    return saturatingProduct({ceilDiv(levelSide(*header.width, levelX, roundUp), header.tileWidth),
                              ceilDiv(levelSide(*header.height, levelY, roundUp), header.tileHeight)});
  };
  if (header.levelMode == 0) return tilesOf(0, 0);
  std::uint64_t tiles = 0;
  const unsigned levelsX = levelCount(*header.width, roundUp);
  const unsigned levelsY = levelCount(*header.height, roundUp);
  if (header.levelMode == 1) {
    for (unsigned level = 0; level < std::max(levelsX, levelsY); ++level) tiles = saturatingSum(tiles, tilesOf(level, level));
    return tiles;
  }
  for (unsigned x = 0; x < levelsX; ++x) {
    for (unsigned y = 0; y < levelsY; ++y) tiles = saturatingSum(tiles, tilesOf(x, y));
  }
  return tiles;
}

// These checks are what tileCount's dereferences rely on. Scan-line files have one chunk per block
// of lines: 1080 lines with ZIP's 16 lines per block give 68 offsets.
std::optional<std::uint64_t> chunkCount(const ExrHeader& header) {
  if (!header.width || !header.height || !header.compression) return std::nullopt;
  if (header.tiled) return tileCount(header);
  const auto lines = linesPerChunk(*header.compression);
  if (!lines) return std::nullopt;
  return ceilDiv(*header.height, *lines);
}

// The farthest of `count` offsets from `table` on; none when one of them
// cannot be read or points inside the header or the table.
std::optional<std::uint64_t> farthestChunk(HitReader& hit, std::uint64_t table, std::uint64_t count) {
  // Saturated so that a huge count cannot wrap the table's end to a small value; every offset must
  // point at or past it.
  const std::uint64_t dataStart = saturatingSum(table, saturatingProduct({count, 8}));
  std::uint64_t farthest = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!hit.step()) return std::nullopt;
    const auto entry = hit.next(table + i * 8, 8, tableReadAhead);
    if (entry.empty()) return std::nullopt;
    const auto offset = littleEndianAt<std::uint64_t>(entry, 0);
    if (offset < dataStart) return std::nullopt;
    farthest = std::max(farthest, offset);
  }
  return farthest;
}

// Without a count, offsets are taken while they grow and stay in the volume.
RawSize estimateFromGrowingOffsets(HitReader& hit, std::uint64_t table) {
  // The first offset must exceed the table's start. The result marks the start of the last growing
  // offset's chunk, not its end, or the table itself when none grows.
  std::uint64_t last = table;
  for (std::uint32_t i = 0; i < mostGuessedOffsets && hit.step(); ++i) {
    const auto offset = littleEndianAt<std::uint64_t>(hit.next(table + std::uint64_t{i} * 8, 8, tableReadAhead), 0);
    if (offset <= last || offset >= hit.bytesToVolumeEnd()) break;
    last = offset;
  }
  return hit.roundUpToUnit(last);
}

}  // namespace

RawSize analyseExr(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto head = hit.next(0, 8);
  if (head.empty()) return rawSizeRejected;
  // The header must end within the first longestExrHeader bytes fetched.
  const auto bytes = hit.fetchStart(longestExrHeader);
  if (bytes.empty()) return rawSizeRejected;
  const auto header = readHeader(hit, bytes);
  if (!header) return rawSizeRejected;

  const auto flags = littleEndianAt<std::uint32_t>(head, 4);
  const auto count = (flags & (deepDataFlag | multiPartFlag)) != 0 ? std::nullopt : chunkCount(*header);
  if (!count || *count == 0) return estimateFromGrowingOffsets(hit, header->end);
  const auto last = farthestChunk(hit, header->end, *count);
  // An unreadable offset, or one inside the header or the table, rejects the hit.
  if (!last) return rawSizeRejected;
  // A scan-line block begins with its line and its data's length; a tile
  // with its four coordinates and its data's length.
  const std::uint64_t lengthAt = header->tiled ? 16 : 4;
  const auto chunk = hit.next(*last, static_cast<std::uint32_t>(lengthAt + 4));
  if (chunk.empty()) return hit.estimated(hit.bytesToVolumeEnd());
  // For example, a scan-line chunk at 5000 that states 300 data bytes ends at 5000 + 4 + 4 + 300 =
  // 5308.
  return hit.withinVolume(*last + lengthAt + 4 + littleEndianAt<std::uint32_t>(chunk, lengthAt));
}

}  // namespace orvicel
