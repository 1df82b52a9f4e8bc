/*
 * Decodes the entropy-coded data of a baseline JPEG. The bit reader turns the bytes into bits,
 * dropping stuffed zero bytes and stopping at markers. Huffman tables built from a segment's 16
 * counts decode symbols by one look-up of the next jpegFastBits bits, or bit by bit for longer
 * codes. decodeJpegBlock chains these to read one block. Every step passes a reader stop on as
 * marker or needMore, and reports a code no table holds as invalid, so callers can tell data that
 * ends from data that is wrong.
 */
#include "recovery/reassembly/jpeg_entropy.h"

namespace orvicel {
namespace {

// Only called with a status other than ok.
Decoded fromStatus(JpegBitReader::Status status) {
  return status == JpegBitReader::Status::marker ? Decoded::marker : Decoded::needMore;
}

Decoded decodeSymbol(JpegBitReader& reader, const HuffmanTable& table, std::uint8_t& symbol) {
  unsigned available = 0;
  const std::uint32_t next = reader.peek(available);
  const std::uint16_t fast = table.fast[next >> (16 - jpegFastBits)];
  // The entry's length must fit in the bits peek found, or a short code could be matched against
  // padding zeros past a marker or the end.
  if (fast != 0 && (fast >> 8) <= available) {
    symbol = static_cast<std::uint8_t>(fast);
    (void)reader.skip(fast >> 8);
    return Decoded::ok;
  }
  // A longer code, or too few bits left to tell: bit by bit.
  std::int32_t code = 0;
  // Canonical codes: a code of each length is matched when it lies between that length's minCode
  // and maxCode; maxCode -1 marks a length with no codes.
  for (int length = 1; length <= 16; ++length) {
    std::uint32_t b = 0;
    if (const auto s = reader.bit(b); s != JpegBitReader::Status::ok) return fromStatus(s);
    code = (code << 1) | static_cast<std::int32_t>(b);
    if (table.maxCode[length] >= 0 && code <= table.maxCode[length] && code >= table.minCode[length]) {
      symbol = table.values[static_cast<std::size_t>(table.valuePointer[length] + code - table.minCode[length])];
      return Decoded::ok;
    }
  }
  return Decoded::invalid;
}

// A coefficient of `magnitude` bits: its bits read, its sign extended.
Decoded receive(JpegBitReader& reader, unsigned magnitude, std::int32_t* value) {
  // A null target only moves the reader past the bits.
  if (value == nullptr) {
    const auto s = reader.skip(magnitude);
    return s == JpegBitReader::Status::ok ? Decoded::ok : fromStatus(s);
  }
  std::uint32_t bits = 0;
  if (const auto s = reader.take(magnitude, bits); s != JpegBitReader::Status::ok) return fromStatus(s);
  const auto v = static_cast<std::int32_t>(bits);
  *value = magnitude == 0 ? 0 : (v < (1 << (magnitude - 1)) ? v - (1 << magnitude) + 1 : v);
  return Decoded::ok;
}

}  // namespace

bool buildHuffmanTable(const OrderBytes& bytes, std::uint64_t countsAt, HuffmanTable& table, std::uint64_t& used) {
  std::int32_t code = 0;
  std::int32_t k = 0;
  if (!bytes.has(countsAt, 16)) return false;
  for (int length = 1; length <= 16; ++length) {
    const std::uint8_t count = *bytes.u8(countsAt + static_cast<std::uint64_t>(length - 1));
    table.valuePointer[length] = k;
    table.minCode[length] = code;
    code += count;
    k += count;
    // Codes of one length are consecutive from minCode; shifting left then starts the next length.
    // For example, three codes of length 1 take code to 3, above 1 << 1, and are rejected.
    table.maxCode[length] = count != 0 ? code - 1 : -1;
    if (code > (1 << length)) return false;  // more codes than the length can hold
    code <<= 1;
  }
  // At most 256 symbols fit the table's values.
  if (k > 256 || !bytes.has(countsAt + 16, static_cast<std::uint64_t>(k))) return false;
  for (std::int32_t i = 0; i < k; ++i) table.values[static_cast<std::size_t>(i)] = *bytes.u8(countsAt + 16 + static_cast<std::uint64_t>(i));
  table.fast.fill(0);
  // Each code of at most jpegFastBits bits fills every slot that begins with it. A 3-bit code
  // fills 1 << 6 = 64 slots, one for each value of the 6 bits after it.
  for (unsigned length = 1; length <= jpegFastBits; ++length) {
    for (std::int32_t c = table.minCode[length]; c <= table.maxCode[length]; ++c) {
      const std::uint8_t symbol = table.values[static_cast<std::size_t>(table.valuePointer[length] + c - table.minCode[length])];
      const unsigned spare = jpegFastBits - length;
      for (unsigned tail = 0; tail < (1u << spare); ++tail) {
        table.fast[(static_cast<unsigned>(c) << spare) | tail] = static_cast<std::uint16_t>(length << 8 | symbol);
      }
    }
  }
  table.defined = true;
  used = 16 + static_cast<std::uint64_t>(k);
  return true;
}

JpegBitReader::Status JpegBitReader::fill() {
  const int b = byteAt(at_);
  if (b < 0) return Status::needMore;
  if (b == 0xFF) {
    const int next = byteAt(at_ + 1);
    if (next < 0) return Status::needMore;
    // Any byte other than 00 after an FF makes a marker; at_ stays on the FF, so the marker is
    // left unread for the caller.
    if (next != 0x00) return Status::marker;
    at_ += 2;
  } else {
    ++at_;
  }
  buffer_ = static_cast<std::uint32_t>(b);
  count_ = 8;
  return Status::ok;
}

JpegBitReader::Status JpegBitReader::bit(std::uint32_t& out) {
  if (count_ == 0) {
    const Status filled = fill();
    if (filled != Status::ok) return filled;
  }
  --count_;
  // Bits are taken from the high end of the current byte down.
  out = (buffer_ >> count_) & 1u;
  return Status::ok;
}

JpegBitReader::Status JpegBitReader::take(unsigned n, std::uint32_t& out) {
  out = 0;
  while (n > 0) {
    if (count_ == 0) {
      const Status filled = fill();
      if (filled != Status::ok) return filled;
    }
    // One pass takes at most what is left of the current byte, so n bits may span several bytes.
    const unsigned taken = n < count_ ? n : count_;
    count_ -= taken;
    n -= taken;
    out = (out << taken) | ((buffer_ >> count_) & ((1u << taken) - 1u));
  }
  return Status::ok;
}

JpegBitReader::Status JpegBitReader::skip(unsigned n) {
  std::uint32_t ignored = 0;
  return take(n, ignored);
}

std::uint32_t JpegBitReader::peek(unsigned& available) const {
  std::uint32_t value = buffer_ & ((1u << count_) - 1u);
  available = count_;
  std::uint64_t at = at_;
  // Reads ahead without moving at_. From count_ bits it adds whole bytes while at most 8 are held,
  // so available ends at 16 at most, fewer where a marker or the end comes first.
  while (available <= 8) {
    const int b = byteAt(at);
    if (b < 0) break;
    if (b == 0xFF) {
      if (byteAt(at + 1) != 0x00) break;
      at += 2;
    } else {
      ++at;
    }
    value = (value << 8) | static_cast<std::uint32_t>(b);
    available += 8;
  }
  // Fewer than 16 bits are shifted up with zeros below them, so the high bits stay aligned for the
  // look-up.
  return available >= 16 ? value >> (available - 16) : value << (16 - available);
}

Decoded decodeJpegBlock(JpegBitReader& reader, const HuffmanTable& dc, const HuffmanTable& ac,
                        std::array<std::int32_t, 64>* coefficients) {
  if (coefficients != nullptr) coefficients->fill(0);
  std::uint8_t symbol = 0;
  if (const Decoded d = decodeSymbol(reader, dc, symbol); d != Decoded::ok) return d;
  // DC difference categories go up to 11.
  if (symbol > 11) return Decoded::invalid;
  if (const Decoded d = receive(reader, symbol, coefficients != nullptr ? &(*coefficients)[0] : nullptr); d != Decoded::ok) {
    return d;
  }
  for (unsigned k = 1; k < 64;) {
    if (const Decoded d = decodeSymbol(reader, ac, symbol); d != Decoded::ok) return d;
    const unsigned run = symbol >> 4;
    const unsigned magnitude = symbol & 15u;
    if (magnitude == 0) {
      if (run != 15) break;  // end of block
      // Run 15 with magnitude 0 stands for 16 zero coefficients; reaching exactly 64 ends the loop
      // as a full block.
      k += 16;
      if (k > 64) return Decoded::invalid;
      continue;
    }
    k += run;
    // AC magnitudes go up to 10.
    if (k > 63 || magnitude > 10) return Decoded::invalid;
    if (const Decoded d = receive(reader, magnitude, coefficients != nullptr ? &(*coefficients)[k] : nullptr); d != Decoded::ok) {
      return d;
    }
    ++k;
  }
  return Decoded::ok;
}

std::optional<std::uint8_t> jpegMarkerAt(const OrderBytes& bytes, std::uint64_t& at) {
  if (bytes.u8(at) != std::uint8_t{0xFF}) return std::nullopt;
  while (bytes.u8(at + 1) == std::uint8_t{0xFF}) ++at;
  return bytes.u8(at + 1);
}

}  // namespace orvicel
