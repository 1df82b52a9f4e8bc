// What the segments before a JPEG's entropy-coded data say: the frame, the
// Huffman and quantization tables, the scan's components and the restart
// interval. Shared by the order check and the picture continuity.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "recovery/reassembly/jpeg_entropy.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {

struct JpegComponent {
  std::uint8_t id = 0;
  std::uint8_t h = 1;
  std::uint8_t v = 1;
  std::uint8_t quantTable = 0;
};

struct JpegFrame {
  bool seen = false;
  bool huffmanSequential = false;  // SOF0 or SOF1 with its height given: decoded block by block
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::array<JpegComponent, 4> components{};
  std::size_t componentCount = 0;
  std::uint8_t hMax = 1;
  std::uint8_t vMax = 1;
};

struct JpegScanComponent {
  std::size_t frameIndex = 0;
  std::uint8_t dcTable = 0;
  std::uint8_t acTable = 0;
};

// A scan's minimum coded units: how many, and the blocks each takes of
// each of the scan's components.
struct JpegMcuLayout {
  std::uint64_t count = 0;
  std::uint64_t perLine = 0;
  std::vector<std::uint32_t> blocksPerComponent;
};

class JpegHeaders {
 public:
  // Takes the segment of `marker` whose `length` bytes of content start at
  // `at`; false when its content is not a valid one.
  bool take(const OrderBytes& bytes, std::uint8_t marker, std::uint64_t at, std::uint64_t length);

  JpegMcuLayout mcuLayout() const;
  // Every component of the scan has both its tables.
  bool scanTablesDefined() const;

  JpegFrame frame;
  std::array<HuffmanTable, 4> dcTables{};
  std::array<HuffmanTable, 4> acTables{};
  // In zig-zag order, as stored; 8-bit and 16-bit entries alike.
  std::array<std::array<std::uint16_t, 64>, 4> quantTables{};
  std::array<bool, 4> quantDefined{};
  std::vector<JpegScanComponent> scan;
  std::uint32_t restartInterval = 0;

 private:
  bool takeFrame(const OrderBytes& bytes, std::uint8_t marker, std::uint64_t at, std::uint64_t length);
  bool takeHuffmanTables(const OrderBytes& bytes, std::uint64_t at, std::uint64_t length);
  bool takeQuantTables(const OrderBytes& bytes, std::uint64_t at, std::uint64_t length);
  bool takeScanHeader(const OrderBytes& bytes, std::uint64_t at, std::uint64_t length);
};

}  // namespace orvicel
