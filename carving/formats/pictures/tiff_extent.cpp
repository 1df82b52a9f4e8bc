#include "carving/formats/pictures/tiff_extent.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "carving/formats/byte_fields.h"

namespace orvicel {

namespace {

constexpr std::uint32_t tiffEntryBytes = 12;
// Directories hold a few dozen entries; far more is damage.
constexpr std::uint32_t mostEntries = 1'024;
// Pages, sub-images and EXIF directories of one file together.
constexpr std::size_t mostDirectories = 4'096;
// An EXIF directory's interoperability directory inside a sub-image of a
// page is as deep as writers go.
constexpr std::uint32_t deepestDirectoryNesting = 4;
// Offset and length arrays are read this many values at a time.
constexpr std::uint32_t valuesPerRead = 4'096;

constexpr std::uint16_t stripOffsetsTag = 0x111;
constexpr std::uint16_t stripLengthsTag = 0x117;
constexpr std::uint16_t freeOffsetsTag = 0x120;
constexpr std::uint16_t freeLengthsTag = 0x121;
constexpr std::uint16_t tileOffsetsTag = 0x144;
constexpr std::uint16_t tileLengthsTag = 0x145;
constexpr std::uint16_t subImagesTag = 0x14A;
constexpr std::uint16_t jpegOffsetTag = 0x201;
constexpr std::uint16_t jpegLengthTag = 0x202;
constexpr std::uint16_t exifTag = 0x8769;
constexpr std::uint16_t gpsTag = 0x8825;
constexpr std::uint16_t interoperabilityTag = 0xA005;

// Bytes per value of the field types of a classic TIFF; 0 for a type it
// does not define, which readers skip.
std::uint32_t typeBytes(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                  // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4;  // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: return 8;          // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
  }
}

// Offsets and lengths are SHORT or LONG, directory offsets LONG or IFD.
bool holdsPositions(std::uint16_t type) { return type == 3 || type == 4 || type == 13; }

struct Field {
  bool present = false;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::uint32_t valuesAt = 0;                   // offset of the values when they do not fit the entry
  std::array<std::uint8_t, 4> inlineBytes{};  // the values when they do

  bool fitsEntry() const { return std::uint64_t{count} * typeBytes(type) <= 4; }
};

// The fields of one directory that name other parts of the file.
struct Layout {
  Field stripOffsets, stripLengths, tileOffsets, tileLengths, freeOffsets, freeLengths, jpegOffset, jpegLength;
  Field subImages;
  std::array<Field, 3> linkedDirectories;  // EXIF, GPS, interoperability

  void take(std::uint16_t tag, const Field& field) {
    switch (tag) {
      case stripOffsetsTag: stripOffsets = field; break;
      case stripLengthsTag: stripLengths = field; break;
      case tileOffsetsTag: tileOffsets = field; break;
      case tileLengthsTag: tileLengths = field; break;
      case freeOffsetsTag: freeOffsets = field; break;
      case freeLengthsTag: freeLengths = field; break;
      case jpegOffsetTag: jpegOffset = field; break;
      case jpegLengthTag: jpegLength = field; break;
      case subImagesTag: subImages = field; break;
      case exifTag: linkedDirectories[0] = field; break;
      case gpsTag: linkedDirectories[1] = field; break;
      case interoperabilityTag: linkedDirectories[2] = field; break;
      default: break;
    }
  }
};

class ExtentWalk {
 public:
  ExtentWalk(HitReader& hit, bool bigEndian) : hit_(hit), bigEndian_(bigEndian), volume_(hit.bytesToVolumeEnd()) {}

  std::uint64_t end() const { return end_; }

  // `length` bytes at `offset` belong to the file; false when they run
  // past the volume.
  bool reach(std::uint64_t offset, std::uint64_t length) {
    if (offset > volume_ || length > volume_ - offset) return false;
    end_ = std::max(end_, offset + length);
    return true;
  }

  // A directory and the ones its next-directory offsets link behind it.
  bool chain(std::uint32_t offset, std::uint32_t depth) {
    while (offset != 0) {
      if (depth > deepestDirectoryNesting || visited_.size() >= mostDirectories) return false;
      if (!visited_.insert(offset).second) return false;  // a loop
      const auto next = directory(offset, depth);
      if (!next) return false;
      offset = *next;
    }
    return true;
  }

 private:
  // One directory: its entries and what they name; its next-directory
  // offset, or none when a part of it does not hold.
  std::optional<std::uint32_t> directory(std::uint32_t offset, std::uint32_t depth) {
    const auto head = hit_.fetch(offset, 2);
    if (head.empty()) return std::nullopt;
    const std::uint32_t entries = orderedAt<std::uint16_t>(head, 0, bigEndian_);
    if (entries == 0 || entries > mostEntries) return std::nullopt;
    const std::uint32_t length = 2 + entries * tiffEntryBytes + 4;
    const auto bytes = hit_.fetch(offset, length);
    if (bytes.empty() || !reach(offset, length)) return std::nullopt;
    Layout layout;
    for (std::uint32_t i = 0; i < entries; ++i) {
      if (!hit_.step()) return std::nullopt;
      const std::size_t at = 2 + std::size_t{i} * tiffEntryBytes;
      Field field{true, orderedAt<std::uint16_t>(bytes, at + 2, bigEndian_),
                  orderedAt<std::uint32_t>(bytes, at + 4, bigEndian_), orderedAt<std::uint32_t>(bytes, at + 8, bigEndian_)};
      const std::uint32_t width = typeBytes(field.type);
      if (width == 0) continue;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), 4, field.inlineBytes.begin());
      if (!field.fitsEntry() && !reach(field.valuesAt, std::uint64_t{field.count} * width)) return std::nullopt;
      layout.take(orderedAt<std::uint16_t>(bytes, at, bigEndian_), field);
    }
    const std::uint32_t next = orderedAt<std::uint32_t>(bytes, length - 4, bigEndian_);
    // `bytes` is not read past here: the reads below may replace it.
    if (!runs(layout.stripOffsets, layout.stripLengths) || !runs(layout.tileOffsets, layout.tileLengths) ||
        !runs(layout.freeOffsets, layout.freeLengths) || !runs(layout.jpegOffset, layout.jpegLength)) {
      return std::nullopt;
    }
    if (!linked(layout.subImages, depth)) return std::nullopt;
    for (const Field& field : layout.linkedDirectories) {
      if (!linked(field, depth)) return std::nullopt;
    }
    return next;
  }

  // Values `first` to `first + n` of a field of positions.
  bool values(const Field& field, std::uint32_t first, std::uint32_t n, std::vector<std::uint32_t>& out) {
    if (!holdsPositions(field.type)) return false;
    const std::uint32_t width = typeBytes(field.type);
    std::span<const std::uint8_t> bytes = field.inlineBytes;
    if (field.fitsEntry()) {
      bytes = bytes.subspan(std::size_t{first} * width, std::size_t{n} * width);
    } else {
      bytes = hit_.fetch(std::uint64_t{field.valuesAt} + std::uint64_t{first} * width, n * width);
      if (bytes.empty()) return false;
    }
    out.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
      out.push_back(width == 2 ? orderedAt<std::uint16_t>(bytes, std::size_t{i} * 2, bigEndian_)
                               : orderedAt<std::uint32_t>(bytes, std::size_t{i} * 4, bigEndian_));
    }
    return true;
  }

  // Ranges given as an array of offsets and one of lengths: image strips or
  // tiles, free space, an embedded JPEG. One array without the other leaves
  // the file's end unknown.
  bool runs(const Field& offsets, const Field& lengths) {
    if (!offsets.present && !lengths.present) return true;
    if (!offsets.present || !lengths.present || offsets.count != lengths.count) return false;
    std::vector<std::uint32_t> at;
    std::vector<std::uint32_t> length;
    for (std::uint32_t first = 0; first < offsets.count; first += valuesPerRead) {
      const std::uint32_t n = std::min(valuesPerRead, offsets.count - first);
      if (!values(offsets, first, n, at) || !values(lengths, first, n, length)) return false;
      for (std::uint32_t i = 0; i < n; ++i) {
        if (!hit_.step()) return false;
        if (length[i] != 0 && !reach(at[i], length[i])) return false;
      }
    }
    return true;
  }

  // The directories a field names (sub-images, EXIF, GPS), one level down.
  bool linked(const Field& field, std::uint32_t depth) {
    if (!field.present) return true;
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t first = 0; first < field.count; first += valuesPerRead) {
      const std::uint32_t n = std::min(valuesPerRead, field.count - first);
      if (!values(field, first, n, offsets)) return false;
      for (const std::uint32_t offset : offsets) {
        if (!chain(offset, depth + 1)) return false;
      }
    }
    return true;
  }

  HitReader& hit_;
  bool bigEndian_;
  std::uint64_t volume_;
  std::uint64_t end_ = 0;
  std::set<std::uint32_t> visited_;
};

}  // namespace

std::optional<std::uint64_t> tiffExtent(HitReader& hit, bool bigEndian, std::uint32_t firstDirectory) {
  constexpr std::uint32_t headerBytes = 8;
  if (firstDirectory < headerBytes) return std::nullopt;
  ExtentWalk walk(hit, bigEndian);
  if (!walk.reach(0, headerBytes) || !walk.chain(firstDirectory, 0)) return std::nullopt;
  return walk.end();
}

}  // namespace orvicel
