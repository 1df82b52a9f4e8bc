/*
 * Builds RAR 4 and RAR 5 blocks and small whole archives as byte vectors for tests. Each builder
 * assembles a header in a local vector, then passes it to block(), which puts the CRC in front and
 * appends filler data. RAR 4 keeps the low 16 bits of the CRC-32 over fixed little-endian fields.
 * RAR 5 keeps all 32 bits over a size prefix and variable-length integers. The archive builders
 * join a signature with blocks from these same functions.
 */
#include "tests/carving/formats/archives/rar_blocks.h"

#include <string_view>

#include "core/crc32.h"

namespace orvicel::test {

namespace {

constexpr std::uint8_t dataByte = 0xC3;

// Writes the low `width` bytes of value, least significant first; higher bytes are dropped, so
// 0x12345 at width 2 gives 45 23.
void appendLittle(BlockBytes& bytes, std::uint64_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Seven bits per byte, low group first, with 0x80 on every byte but the last: 300 gives AC 02, and
// zero still gives one 00 byte because the loop body runs once.
void appendVint(BlockBytes& bytes, std::uint64_t value) {
  do {
    const auto low = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    bytes.push_back(value != 0 ? low | 0x80 : low);
  } while (value != 0);
}

void appendText(BlockBytes& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

// The block: its header's CRC (`crcBytes` wide), the header, then the data.
BlockBytes block(std::uint32_t crc, unsigned crcBytes, const BlockBytes& header, std::size_t dataBytes) {
  BlockBytes whole;
  appendLittle(whole, crc, crcBytes);
  whole.insert(whole.end(), header.begin(), header.end());
  whole.insert(whole.end(), dataBytes, dataByte);
  return whole;
}

}  // namespace

BlockBytes rar4Block(std::uint8_t type, std::uint16_t flags, const BlockBytes& fields, std::size_t dataBytes) {
  BlockBytes header;
  header.push_back(type);
  appendLittle(header, flags, 2);
  // The size counts the 2-byte CRC that block() adds in front, though the CRC itself is computed
  // over `header` only.
  appendLittle(header, 7 + fields.size(), 2);
  header.insert(header.end(), fields.begin(), fields.end());
  return block(crc32(header) & 0xFFFF, 2, header, dataBytes);
}

BlockBytes rar4Marker() {
  BlockBytes marker;
  appendText(marker, std::string_view("Rar!\x1A\x07\x00", 7));
  return marker;
}

BlockBytes rar5Block(std::uint64_t type, std::uint64_t flags, const BlockBytes& fields, std::size_t dataBytes) {
  BlockBytes header;
  appendVint(header, type);
  appendVint(header, flags);
  if ((flags & 2) != 0) appendVint(header, dataBytes);
  header.insert(header.end(), fields.begin(), fields.end());
  BlockBytes sized;
  // The prefix counts only the bytes after it, while the CRC below also covers the prefix; type 2,
  // flags 2, 200 data bytes and 20 field bytes give a 24-byte header, prefix 0x18, and a block of
  // 4 + 25 + 200 = 229 bytes.
  appendVint(sized, header.size());
  sized.insert(sized.end(), header.begin(), header.end());
  return block(crc32(sized), 4, sized, dataBytes);
}

BlockBytes rar5Signature() {
  BlockBytes signature;
  appendText(signature, std::string_view("Rar!\x1A\x07\x01\x00", 8));
  return signature;
}

BlockBytes rar4Archive() {
  BlockBytes rar = rar4Marker();
  const auto add = [&rar](const BlockBytes& block) { rar.insert(rar.end(), block.begin(), block.end()); };
  add(rar4Block(0x73, 0, BlockBytes(6, 0)));
  for (const std::uint32_t packed : {300u, 120u}) {
    BlockBytes fields;
    appendLittle(fields, packed, 4);
    // Four bytes of packed size plus 29 of 0x20 make the header size field 40, CRC included; with
    // 300 data bytes the block is 340 bytes.
    fields.resize(40 - 7, 0x20);
    add(rar4Block(0x74, 0x8000, fields, packed));
  }
  add(rar4Block(0x7B, 0x4000, {}));
  return rar;
}

BlockBytes rar5Archive() {
  BlockBytes rar = rar5Signature();
  const auto add = [&rar](const BlockBytes& block) { rar.insert(rar.end(), block.begin(), block.end()); };
  // `{0}` is one zero byte of fields, not an empty list.
  add(rar5Block(1, 0, {0}));
  for (const std::size_t packed : {200u, 90u}) add(rar5Block(2, 2, BlockBytes(20, 0x20), packed));
  add(rar5Block(5, 0, {0}));
  return rar;
}

}  // namespace orvicel::test
