/*
 * Sizes a Targa hit. isTgaHeader screens the first unit by pixel depth and shape. analyseTga reads
 * the 18-byte header through a HitReader and has tgaLayoutOf derive where the pixels start and how
 * many bytes each takes. It rejects pictures that would pass largestPicture. Plain pixel data ends
 * at its start plus pixels times bytes per pixel. Run-length data is walked packet by packet by
 * endOfPackets, and a walk that stops short gives an estimated size. A complete end is then
 * checked by withFooter for a footer that confirms it.
 */
#include "carving/formats/pictures/tga.h"

#include <algorithm>

#include "carving/formats/byte_fields.h"
#include "carving/formats/pictures/hit_reader.h"
#include "core/ceil_div.h"

namespace orvicel {

namespace {

constexpr std::uint64_t tgaHeaderBytes = 18;
constexpr std::uint32_t largestTgaSide = 10'000;
constexpr std::uint32_t longestAspect = 100;
constexpr RawSize largestPicture = 0x1400000;
constexpr std::uint32_t tgaPacketReadAhead = 16'384;
constexpr std::uint32_t packetStretch = 4'096;
// The footer ends with this text; its first eight bytes are two offsets.
constexpr std::string_view footerSignature{"TRUEVISION-XFILE.\0", 18};
constexpr std::uint64_t footerBytes = 26;

struct TgaLayout {
  std::uint64_t pixels = 0;         // width × height
  std::uint64_t bytesPerPixel = 0;
  bool runLength = false;
  std::uint64_t pixelDataStart = 0;
};

TgaLayout tgaLayoutOf(std::span<const std::uint8_t> header) {
  TgaLayout layout;
  const std::uint64_t idBytes = header[0];
  const bool colourMap = header[1] == 1;
  const std::uint64_t mapEntries = littleEndianAt<std::uint16_t>(header, 5);
  // The colour map takes entries times bits per entry (byte 7), rounded up to whole bytes; for
  // example, 256 entries of 24 bits give 768 bytes. It counts only when the map type byte is 1.
  const std::uint64_t mapBytes = colourMap ? ceilDiv(mapEntries * header[7], 8) : 0;
  layout.pixels = std::uint64_t{littleEndianAt<std::uint16_t>(header, 12)} * littleEndianAt<std::uint16_t>(header, 14);
  // A depth under 8 bits gives 0 bytes here, so it falls back to 3 bytes per pixel; 16 bits give
  // 2, and 32 bits give 4.
  layout.bytesPerPixel = header[16] / 8 != 0 ? header[16] / 8 : 3;
  // Bit 3 of the image type marks the run-length variants.
  layout.runLength = (header[2] & 0x08) != 0;
  layout.pixelDataStart = tgaHeaderBytes + idBytes + mapBytes;
  return layout;
}

struct PacketsEnd {
  std::uint64_t position = 0;
  bool complete = false;  // the packets cover every pixel
};

// Where run-length packets covering `pixels` pixels end, or how far they
// reach before the readable bytes or the steps run out. The packets whose
// headers lie in one readable stretch cost one step.
PacketsEnd endOfPackets(HitReader& hit, std::uint64_t position, std::uint64_t pixels, std::uint64_t bytesPerPixel) {
  while (pixels > 0) {
    const auto stretch = hit.stretch(position, packetStretch, tgaPacketReadAhead);
    // An empty stretch or a spent step budget ends the walk where it stands, marked incomplete.
    if (stretch.empty() || !hit.step()) return {position, false};
    std::uint64_t used = 0;
    // A raw packet's pixels may run past the stretch, so `used` can exceed its size. The next
    // stretch then starts at the following packet header.
    while (used < stretch.size() && pixels > 0) {
      const std::uint8_t header = stretch[static_cast<std::size_t>(used)];
      const std::uint64_t count = (header & 0x7F) + 1u;
      const bool run = (header & 0x80) != 0;
      // The low seven bits hold the count minus one. For example, with 3 bytes per pixel, header
      // 0x83 is a run of 4 pixels taking 1 + 3 = 4 bytes, while 0x03 is 4 raw pixels taking 1 + 12
      // = 13 bytes.
      used += 1 + (run ? 1 : count) * bytesPerPixel;
      // std::min keeps `pixels` from wrapping below zero when the last packet covers more pixels
      // than remain.
      pixels -= std::min(pixels, count);
    }
    position += used;
  }
  return {position, true};
}

// A footer right behind the pixels, or behind an extension area the footer
// points at, belongs to the picture and confirms its end.
std::uint64_t withFooter(HitReader& hit, std::uint64_t end) {
  // The footer's signature sits at offset 8 of its 26 bytes, behind the two offsets.
  if (const auto footer = hit.next(end, footerBytes); hasTextAt(footer, 8, footerSignature)) {
    return hit.verified(end + footerBytes);
  }
  const auto extension = hit.next(end, 2);
  const auto extensionBytes = littleEndianAt<std::uint16_t>(extension, 0);
  // The extension area starts with its own size, which must be 495 for it to be taken as one.
  if (extensionBytes != 495) return end;
  const auto footer = hit.next(end + extensionBytes, footerBytes);
  // The footer's first offset must point back at the extension area, that is, at `end`.
  if (!hasTextAt(footer, 8, footerSignature) || littleEndianAt<std::uint32_t>(footer, 0) != end) return end;
  return hit.verified(end + extensionBytes + footerBytes);
}

}  // namespace

bool isTgaHeader(std::span<const std::uint8_t> unit) {
  if (unit.size() < tgaHeaderBytes) return false;
  const std::uint8_t depth = unit[16];
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  const std::uint32_t width = littleEndianAt<std::uint16_t>(unit, 12);
  const std::uint32_t height = littleEndianAt<std::uint16_t>(unit, 14);
  if (width <= 1 || height <= 1 || width >= largestTgaSide || height >= largestTgaSide) return false;
  return std::max(width, height) / std::min(width, height) < longestAspect;
}

RawSize analyseTga(RawAnalysis& analysis) {
  HitReader hit(analysis);
  const auto header = hit.next(0, tgaHeaderBytes);
  if (header.empty()) return rawSizeRejected;
  const TgaLayout layout = tgaLayoutOf(header);
  // The product stays in 64 bits: two u16 sides times 4 bytes per pixel cannot overflow.
  if (layout.pixelDataStart + layout.pixels * layout.bytesPerPixel > largestPicture) return rawSizeRejected;
  if (!layout.runLength) return hit.withinVolume(withFooter(hit, layout.pixelDataStart + layout.pixels * layout.bytesPerPixel));
  const PacketsEnd end = endOfPackets(hit, layout.pixelDataStart, layout.pixels, layout.bytesPerPixel);
  if (!end.complete) return hit.estimated(end.position);
  return hit.withinVolume(withFooter(hit, end.position));
}

}  // namespace orvicel
