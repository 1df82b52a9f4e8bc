/*
 * Parses the JPEG header segments that come before entropy-coded data into one JpegHeaders object.
 * take chooses a parser by marker code, and each parser reads `length` content bytes from `at`,
 * returning false when the content cannot be valid. Results build up in the object's members. A
 * scan header therefore needs an earlier frame, and tables stay in force until they are redefined.
 * mcuLayout and scanTablesDefined then read the current frame and the latest scan to drive
 * block-by-block decoding.
 */
#include "recovery/reassembly/jpeg_headers.h"

#include <algorithm>

#include "core/ceil_div.h"

namespace orvicel {

// Dispatches on the standard marker codes: DHT (0xC4), DQT (0xDB), DRI (0xDD), SOS (0xDA) and the
// SOFn range. Any other marker, such as APPn or COM, is accepted without being read.
bool JpegHeaders::take(const OrderBytes& bytes, std::uint8_t marker, std::uint64_t at, std::uint64_t length) {
  if (marker == 0xC4) return takeHuffmanTables(bytes, at, length);
  if (marker == 0xDB) return takeQuantTables(bytes, at, length);
  if (marker == 0xDD) {
    if (length < 2) return false;
    // DRI content is a big-endian count of MCUs between restart markers. Zero means no restarts.
    restartInterval = static_cast<std::uint32_t>(*bytes.be(at, 2));
    return true;
  }
  if (marker == 0xDA) return takeScanHeader(bytes, at, length);
  // SOF0 to SOF15, leaving out 0xC4 (DHT), 0xC8 (reserved) and 0xCC (DAC), which share the range
  // but are not frames.
  if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
    return takeFrame(bytes, marker, at, length);
  }
  return true;
}

// SOF content holds a precision byte at `at`, height at at+1, width at at+3 and the component
// count at at+5, followed by 3 bytes per component.
bool JpegHeaders::takeFrame(const OrderBytes& bytes, std::uint8_t marker, std::uint64_t at, std::uint64_t length) {
  if (length < 6) return false;
  // Resetting first means a later SOF replaces the whole frame, with hMax and vMax back at their
  // starting value of 1.
  frame = {};
  frame.seen = true;
  // Progressive, lossless and arithmetic frames stay false here and are walked instead of decoded.
  frame.huffmanSequential = marker == 0xC0 || marker == 0xC1;
  frame.height = static_cast<std::uint32_t>(*bytes.be(at + 1, 2));
  frame.width = static_cast<std::uint32_t>(*bytes.be(at + 3, 2));
  const std::uint8_t count = *bytes.u8(at + 5);
  // Three components, for example, need length ≥ 6 + 9 = 15. Width 0 is refused, but height 0 is
  // allowed.
  if (count == 0 || count > 4 || length < 6 + 3u * count || frame.width == 0) return false;
  frame.componentCount = count;
  for (std::size_t i = 0; i < count; ++i) {
    JpegComponent& c = frame.components[i];
    c.id = *bytes.u8(at + 6 + 3 * i);
    const std::uint8_t sampling = *bytes.u8(at + 7 + 3 * i);
    // The sampling byte holds h in its high nibble and v in its low nibble, so 0x21 gives h=2,
    // v=1.
    c.h = sampling >> 4;
    c.v = sampling & 15u;
    c.quantTable = *bytes.u8(at + 8 + 3 * i);
    if (c.h == 0 || c.h > 4 || c.v == 0 || c.v > 4 || c.quantTable > 3) return false;
    frame.hMax = std::max(frame.hMax, c.h);
    frame.vMax = std::max(frame.vMax, c.v);
  }
  // A frame whose height comes later (DNL) is walked, not decoded.
  if (frame.height == 0) frame.huffmanSequential = false;
  return true;
}

// One DHT segment may hold several tables back to back. Each has a class/id byte and then what
// buildHuffmanTable reads, whose size it reports in `used`.
bool JpegHeaders::takeHuffmanTables(const OrderBytes& bytes, std::uint64_t at, std::uint64_t length) {
  const std::uint64_t end = at + length;
  while (at < end) {
    const std::uint8_t classAndId = *bytes.u8(at);
    const std::uint8_t tableClass = classAndId >> 4;
    const std::uint8_t id = classAndId & 15u;
    if (tableClass > 1 || id > 3 || !bytes.has(at + 1, 16)) return false;
    std::uint64_t used = 0;
    // Class 0 is a DC table and class 1 an AC table. A table with the same id replaces the earlier
    // one.
    HuffmanTable& table = tableClass == 0 ? dcTables[id] : acTables[id];
    // A table that runs past the end of its segment fails the whole segment.
    if (!buildHuffmanTable(bytes, at + 1, table, used) || at + 1 + used > end) return false;
    at += 1 + used;
  }
  return true;
}

// A DQT segment may also hold several tables. An 8-bit table takes 1 + 64 = 65 bytes and a 16-bit
// table 1 + 128 = 129 bytes.
bool JpegHeaders::takeQuantTables(const OrderBytes& bytes, std::uint64_t at, std::uint64_t length) {
  const std::uint64_t end = at + length;
  while (at < end) {
    const std::uint8_t precisionAndId = *bytes.u8(at);
    const unsigned entryBytes = (precisionAndId >> 4) == 0 ? 1 : 2;
    const std::uint8_t id = precisionAndId & 15u;
    // Precision nibbles above 1 are refused, and the whole table must lie within the segment.
    if ((precisionAndId >> 4) > 1 || id > 3 || at + 1 + 64u * entryBytes > end) return false;
    for (std::size_t k = 0; k < 64; ++k) {
      quantTables[id][k] = static_cast<std::uint16_t>(*bytes.be(at + 1 + k * entryBytes, entryBytes));
    }
    quantDefined[id] = true;
    at += 1 + 64u * entryBytes;
  }
  return true;
}

// SOS content is a count, then 2 bytes per component (id and table nibbles), then 3 trailing bytes
// that are not read. One component needs length ≥ 6.
bool JpegHeaders::takeScanHeader(const OrderBytes& bytes, std::uint64_t at, std::uint64_t length) {
  const std::uint8_t count = *bytes.u8(at);
  // The frame must already be seen, because scan components are matched to it by id.
  if (count == 0 || count > 4 || length < 1 + 2u * count + 3 || !frame.seen) return false;
  // Each SOS replaces the previous scan's components.
  scan.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t id = *bytes.u8(at + 1 + 2 * i);
    const std::uint8_t tables = *bytes.u8(at + 2 + 2 * i);
    // frameIndex starts at componentCount, which no real component has, so it marks "no match".
    JpegScanComponent component{.frameIndex = frame.componentCount, .dcTable = static_cast<std::uint8_t>(tables >> 4),
                                .acTable = static_cast<std::uint8_t>(tables & 15u)};
    // If frame ids repeat, the last match wins.
    for (std::size_t f = 0; f < frame.componentCount; ++f) {
      if (frame.components[f].id == id) component.frameIndex = f;
    }
    if (component.frameIndex == frame.componentCount || component.dcTable > 3 || component.acTable > 3) return false;
    scan.push_back(component);
  }
  return true;
}

bool JpegHeaders::scanTablesDefined() const {
  return std::all_of(scan.begin(), scan.end(), [&](const JpegScanComponent& s) {
    return dcTables[s.dcTable].defined && acTables[s.acTable].defined;
  });
}

// Non-interleaved scan, for example width 100, h=1, hMax=2: ceil(100·1/2)=50 columns, ceil(50/8)=7
// MCUs per line, each MCU one block.
JpegMcuLayout JpegHeaders::mcuLayout() const {
  JpegMcuLayout layout;
  if (scan.size() == 1) {
    const JpegComponent& c = frame.components[scan[0].frameIndex];
    layout.perLine = ceilDiv(ceilDiv(std::uint64_t{frame.width} * c.h, frame.hMax), 8);
    const std::uint64_t high = ceilDiv(ceilDiv(std::uint64_t{frame.height} * c.v, frame.vMax), 8);
    layout.blocksPerComponent.push_back(1);
    layout.count = layout.perLine * high;
    return layout;
  }
  // Interleaved scan: each MCU covers 8·hMax by 8·vMax pixels and takes h·v blocks of each
  // component. For example, 640×480 with hMax=vMax=2 gives 40 per line × 30 lines = 1200 MCUs.
  for (const JpegScanComponent& s : scan) {
    const JpegComponent& c = frame.components[s.frameIndex];
    layout.blocksPerComponent.push_back(std::uint32_t{c.h} * c.v);
  }
  layout.perLine = ceilDiv(frame.width, 8u * frame.hMax);
  layout.count = layout.perLine * ceilDiv(frame.height, 8u * frame.vMax);
  return layout;
}

}  // namespace orvicel
