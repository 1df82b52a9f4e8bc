// The entropy-coded data of a baseline JPEG: Huffman tables, the bits with
// their stuffed bytes dropped, and blocks decoded one by one. Shared by
// the order check (which decodes to see whether the bytes hold) and the
// picture continuity (which decodes to see what they show).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "recovery/reassembly/order_bytes.h"

namespace orvicel {

// Codes up to this many bits are decoded by one look-up.
inline constexpr unsigned jpegFastBits = 9;

struct HuffmanTable {
  bool defined = false;
  std::array<std::int32_t, 17> maxCode{};
  std::array<std::int32_t, 17> minCode{};
  std::array<std::int32_t, 17> valuePointer{};
  std::array<std::uint8_t, 256> values{};
  // By the next jpegFastBits bits: the code's length << 8 | its symbol; 0
  // where the code is longer.
  std::array<std::uint16_t, 1u << jpegFastBits> fast{};
};

// The table whose 16 counts start at `countsAt`; `used` is set to the
// bytes it took. False for counts no code lengths can hold.
bool buildHuffmanTable(const OrderBytes& bytes, std::uint64_t countsAt, HuffmanTable& table, std::uint64_t& used);

// Bits of the entropy-coded data: stuffed zero bytes dropped, a marker
// ends them. Copyable: a copy goes on from the same bit.
class JpegBitReader {
 public:
  JpegBitReader(const OrderBytes& bytes, std::uint64_t at) : bytes_(bytes.whole()), at_(at) {}

  enum class Status { ok, marker, needMore };

  Status bit(std::uint32_t& out);
  // The next n bits (n up to 16) as a number, high bit first.
  Status take(unsigned n, std::uint32_t& out);
  // Skips n bits (up to 16).
  Status skip(unsigned n);
  // The next up to 16 bits without taking them, high bits first, and how
  // many there are before a marker or the end of the bytes.
  std::uint32_t peek(unsigned& available) const;
  // Drops the rest of the current byte, as a restart marker or the end of
  // the scan does.
  void align() { count_ = 0; }
  // Goes on after a restart marker.
  void restartAt(std::uint64_t at) {
    at_ = at;
    count_ = 0;
  }
  // The byte the next unread bits come from (or after, once fetched).
  std::uint64_t at() const { return at_; }
  // The byte that holds the next bit to be read.
  std::uint64_t nextBitByte() const { return count_ > 0 ? at_ - 1 : at_; }
  // The same reader over other bytes (which hold the same bytes where it
  // has read).
  void readFrom(const OrderBytes& bytes) { bytes_ = bytes.whole(); }

 private:
  Status fill();

  // The byte at `at`, if there is one.
  int byteAt(std::uint64_t at) const { return at < bytes_.size() ? bytes_[static_cast<std::size_t>(at)] : -1; }

  std::span<const std::uint8_t> bytes_;
  std::uint64_t at_;
  std::uint32_t buffer_ = 0;
  unsigned count_ = 0;
};

enum class Decoded { ok, invalid, marker, needMore };

// One block: the DC difference and the AC coefficients in zig-zag order
// into `coefficients` (zeros where none is coded), or only read past them
// when it is null.
Decoded decodeJpegBlock(JpegBitReader& reader, const HuffmanTable& dc, const HuffmanTable& ac,
                        std::array<std::int32_t, 64>* coefficients);

// Skips fill bytes; the marker's second byte at `at`, if there is one.
std::optional<std::uint8_t> jpegMarkerAt(const OrderBytes& bytes, std::uint64_t& at);

}  // namespace orvicel
