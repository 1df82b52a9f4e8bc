/*
 * Checks an Ogg file page by page from the start. Each page needs the capture pattern, a
 * lacing-derived length within the file, a matching CRC, and a sequence number that follows the
 * previous page of the same serial. BOS and EOS flags count open logical streams. allEnded
 * remembers the last point where all had ended and is attached to every break as a point where the
 * file may end.
 */
#include <array>
#include <map>

#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

constexpr std::uint32_t mostPages = 1u << 22;
// Fixed part of a page header: 27 bytes, with the lacing count as its last byte.
constexpr std::uint64_t pageHeaderBytes = 27;

// Ogg's CRC: polynomial 0x04C11DB7, most significant bit first, no
// reflection, starting from 0.
constexpr std::array<std::uint32_t, 256> oggCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}();

// Runs the table-driven CRC over a whole page. Bytes 22 to 25 hold the stored checksum.
std::uint32_t pageCrc(std::span<const std::uint8_t> page) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const std::uint8_t b = i >= 22 && i < 26 ? 0 : page[i];  // the CRC field counts as zeros
    crc = (crc << 8) ^ oggCrcTable[((crc >> 24) ^ b) & 0xFFu];
  }
  return crc;
}

}  // namespace

OrderVerdict checkOggOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  constexpr std::array<std::uint8_t, 5> capture = {'O', 'g', 'g', 'S', 0};
  std::map<std::uint64_t, std::uint64_t> nextSequence;  // by stream serial
  std::uint64_t open = 0;  // streams begun and not ended
  std::uint64_t at = 0;
  // Where every stream begun had ended, the last time: the file may end
  // there (a chained file goes on with new streams).
  std::uint64_t allEnded = 0;
  for (std::uint32_t page = 0; page < mostPages && at < fileSize; ++page) {
    if (!bytes.has(at, pageHeaderBytes)) return OrderVerdict::holds(at);
    if (!bytes.matches(at, capture)) return OrderVerdict::breaks(at, at).endingAt(allEnded);
    // The lacing values follow the header, and the body is their sum. Lacing 255, 255, 10 gives
    // body 520 and length 27+3+520 = 550.
    const std::uint64_t segments = *bytes.u8(at + 26);
    if (!bytes.has(at, pageHeaderBytes + segments)) return OrderVerdict::holds(at);
    std::uint64_t body = 0;
    for (std::uint64_t i = 0; i < segments; ++i) body += *bytes.u8(at + pageHeaderBytes + i);
    const std::uint64_t length = pageHeaderBytes + segments + body;
    // A page running past the file size cannot be this file's, unlike one merely not yet at hand.
    if (length > fileSize - at) return OrderVerdict::breaks(at, at).endingAt(allEnded);
    if (!bytes.has(at, length)) return OrderVerdict::holds(at);
    // The stored CRC is little-endian at byte 22. A mismatch points the break at the page's end.
    if (pageCrc(bytes.span(at, length)) != *bytes.le(at + 22, 4)) return OrderVerdict::breaks(at, at + length).endingAt(allEnded);
    const std::uint64_t serial = *bytes.le(at + 14, 4);
    const std::uint64_t sequence = *bytes.le(at + 18, 4);
    const auto expected = nextSequence.find(serial);
    // A serial's first page sets the expectation, and any later gap or repeat in its sequence
    // breaks.
    if (expected != nextSequence.end() && expected->second != sequence) {
      return OrderVerdict::breaks(at, at + length).endingAt(allEnded);
    }
    nextSequence[serial] = sequence + 1;
    const std::uint8_t headerType = *bytes.u8(at + 5);
    // Flag 0x02 begins a stream and 0x04 ends one. open never drops below zero.
    if ((headerType & 0x02) != 0) ++open;
    if ((headerType & 0x04) != 0 && open != 0) --open;
    at += length;
    // When no stream is open after this page, the file could end here, as a chained file does
    // between streams.
    if (open == 0) allEnded = at;
  }
  return at == fileSize ? OrderVerdict::whole(fileSize) : OrderVerdict::holds(at);
}

}  // namespace orvicel
