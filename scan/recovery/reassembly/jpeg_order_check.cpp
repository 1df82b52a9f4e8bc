/*
 * Checks how far a JPEG's bytes keep to the format, starting at SOI, and reports the offset up to
 * which they are confirmed and, when the order breaks, where. JpegCheck::run walks the segments:
 * DHT, DRI, SOF and SOS fill its Huffman tables, restart interval, frame and scan component list,
 * which the next scan relies on. Huffman sequential scans are decoded block by block through
 * BitReader. Other scans are only walked for stuffed bytes and restart markers. mayContinueJpeg is
 * a quicker test on one cluster on its own.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "core/ceil_div.h"
#include "scan/recovery/reassembly/format_order_checks.h"
#include "scan/recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

// This caps the segment loop, so bytes that never reach EOI still end the walk.
constexpr std::uint32_t mostSegments = 1u << 16;

// Codes up to this many bits are decoded by one look-up.
constexpr unsigned fastBits = 9;

// This is a canonical Huffman table as JPEG builds it. For each code length 1 to 16, minCode and
// maxCode give the range of codes of that length, with maxCode −1 when there are none.
// valuePointer gives the index in values of that length's first symbol.
struct HuffmanTable {
  bool defined = false;
  std::array<std::int32_t, 17> maxCode{};
  std::array<std::int32_t, 17> minCode{};
  std::array<std::int32_t, 17> valuePointer{};
  std::array<std::uint8_t, 256> values{};
  // By the next fastBits bits: the code's length << 8 | its symbol; 0
  // where the code is longer.
  std::array<std::uint16_t, 1u << fastBits> fast{};
};

struct Component {
  std::uint8_t id = 0;
  // h and v are sampling factors, 1 to 4 once takeFrame accepts them.
  std::uint8_t h = 1;
  std::uint8_t v = 1;
};

struct ScanComponent {
  // frameIndex indexes Frame::components, while dcTable and acTable each select one of the four
  // tables of their class.
  std::size_t frameIndex = 0;
  std::uint8_t dcTable = 0;
  std::uint8_t acTable = 0;
};

struct Frame {
  bool seen = false;
  bool huffmanSequential = false;  // SOF0 or SOF1: decoded block by block
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::array<Component, 4> components{};
  std::size_t componentCount = 0;
  // These are the largest sampling factors among the frame's components.
  std::uint8_t hMax = 1;
  std::uint8_t vMax = 1;
};

// How a scan's entropy-coded data ended.
struct ScanEnd {
  // marker means a marker ended the data, broken means the bytes cannot belong here, and needMore
  // means the bytes ran out first.
  enum class Kind { marker, broken, needMore } kind = Kind::marker;
  std::uint64_t at = 0;        // marker: where it starts; broken: where the failure showed
  std::uint64_t verified = 0;  // bytes before it are confirmed
};

// Builds a table from a DHT entry's 16 length counts at countsAt and the symbols after them. Codes
// of each length follow on from the previous length's, shifted left by one. With counts 0 for
// length 1 and 2 for length 2, codes 00 and 01 go to the first two symbols. The fast table then
// maps fast indices 0–127 to the first symbol and 128–255 to the second, both with length 2. used
// returns 16 plus the symbol count.
bool buildTable(const OrderBytes& bytes, std::uint64_t countsAt, HuffmanTable& table, std::uint64_t& used) {
  std::int32_t code = 0;
  std::int32_t k = 0;
  for (int length = 1; length <= 16; ++length) {
    // The caller has checked that all 16 counts are present.
    const std::uint8_t count = *bytes.u8(countsAt + static_cast<std::uint64_t>(length - 1));
    table.valuePointer[length] = k;
    table.minCode[length] = code;
    code += count;
    k += count;
    table.maxCode[length] = count != 0 ? code - 1 : -1;
    // n bits can hold at most 2^n codes; any more and the counts cannot form a prefix code.
    if (code > (1 << length)) return false;  // more codes than the length can hold
    code <<= 1;
  }
  // At most 256 symbols fit in values, and all of them must be present in the bytes.
  if (k > 256 || !bytes.has(countsAt + 16, static_cast<std::uint64_t>(k))) return false;
  for (std::int32_t i = 0; i < k; ++i) table.values[static_cast<std::size_t>(i)] = *bytes.u8(countsAt + 16 + static_cast<std::uint64_t>(i));
  table.fast.fill(0);
  for (unsigned length = 1; length <= fastBits; ++length) {
    for (std::int32_t c = table.minCode[length]; c <= table.maxCode[length]; ++c) {
      const std::uint8_t symbol = table.values[static_cast<std::size_t>(table.valuePointer[length] + c - table.minCode[length])];
      const unsigned spare = fastBits - length;
      for (unsigned tail = 0; tail < (1u << spare); ++tail) {
        // Every index whose high bits are this code maps to it, whatever the spare low bits are.
        table.fast[(static_cast<unsigned>(c) << spare) | tail] = static_cast<std::uint16_t>(length << 8 | symbol);
      }
    }
  }
  table.defined = true;
  used = 16 + static_cast<std::uint64_t>(k);
  return true;
}

// Bits of the entropy-coded data: stuffed zero bytes dropped, a marker
// ends them.
class BitReader {
 public:
  BitReader(const OrderBytes& bytes, std::uint64_t at) : bytes_(&bytes), at_(at) {}

  enum class Status { ok, marker, needMore };

  // fill() loads one byte at a time: a 0xFF 0x00 pair gives the single byte 0xFF, and 0xFF
  // followed by anything else stops as a marker without being consumed.
  Status bit(std::uint32_t& out) {
    if (count_ == 0) {
      const Status filled = fill();
      if (filled != Status::ok) return filled;
    }
    --count_;
    out = (buffer_ >> count_) & 1u;
    return Status::ok;
  }
  // Skips n bits.
  Status bits(unsigned n) {
    while (n > 0) {
      if (count_ == 0) {
        const Status filled = fill();
        if (filled != Status::ok) return filled;
      }
      const unsigned taken = n < count_ ? n : count_;
      count_ -= taken;
      n -= taken;
    }
    return Status::ok;
  }
  // The next up to 16 bits without taking them, high bits first, and how
  // many there are before a marker or the end of the bytes.
  std::uint32_t peek(unsigned& available) const {
    // Reads ahead on a copied position, starting from the bits left in buffer_ and adding
    // destuffed bytes until more than 8 bits are held, so 9 to 16 when nothing stops it. A marker
    // or absent bytes stop it early. The result is left-aligned to 16 bits with zero padding, so
    // with 9 bits available it is value << 7.
    std::uint32_t value = buffer_ & ((1u << count_) - 1u);
    available = count_;
    std::uint64_t at = at_;
    while (available <= 8) {
      const auto b = bytes_->u8(at);
      if (!b) break;
      if (*b == 0xFF) {
        if (bytes_->u8(at + 1) != std::uint8_t{0x00}) break;
        at += 2;
      } else {
        ++at;
      }
      value = (value << 8) | *b;
      available += 8;
    }
    return available >= 16 ? value >> (available - 16) : value << (16 - available);
  }
  // Drops the rest of the current byte, as a restart marker or the end of
  // the scan does.
  void align() { count_ = 0; }
  // Goes on after a restart marker.
  void restartAt(std::uint64_t at) {
    at_ = at;
    count_ = 0;
  }
  std::uint64_t at() const { return at_; }

 private:
  Status fill() {
    const auto b = bytes_->u8(at_);
    if (!b) return Status::needMore;
    if (*b == 0xFF) {
      const auto next = bytes_->u8(at_ + 1);
      if (!next) return Status::needMore;
      if (*next != 0x00) return Status::marker;
      at_ += 2;
    } else {
      ++at_;
    }
    buffer_ = *b;
    count_ = 8;
    return Status::ok;
  }

  const OrderBytes* bytes_;
  std::uint64_t at_;
  std::uint32_t buffer_ = 0;
  unsigned count_ = 0;
};

enum class Decoded { ok, invalid, marker, needMore };

// This is only called with a status other than ok.
Decoded fromStatus(BitReader::Status status) {
  return status == BitReader::Status::marker ? Decoded::marker : Decoded::needMore;
}

// The next nine bits are looked up first. The fast entry is used only when its whole code lies
// among the bits actually available, because peek pads with zeros that could match a short code.
// Otherwise the code is built bit by bit and compared with each length's range. No match within 16
// bits means the data is not this table's code.
Decoded decodeSymbol(BitReader& reader, const HuffmanTable& table, std::uint8_t& symbol) {
  unsigned available = 0;
  const std::uint32_t next = reader.peek(available);
  const std::uint16_t fast = table.fast[next >> (16 - fastBits)];
  if (fast != 0 && (fast >> 8) <= available) {
    symbol = static_cast<std::uint8_t>(fast);
    (void)reader.bits(fast >> 8);
    return Decoded::ok;
  }
  // A longer code, or too few bits left to tell: bit by bit.
  std::int32_t code = 0;
  for (int length = 1; length <= 16; ++length) {
    std::uint32_t b = 0;
    if (const auto s = reader.bit(b); s != BitReader::Status::ok) return fromStatus(s);
    code = (code << 1) | static_cast<std::int32_t>(b);
    if (table.maxCode[length] >= 0 && code <= table.maxCode[length] && code >= table.minCode[length]) {
      symbol = table.values[static_cast<std::size_t>(table.valuePointer[length] + code - table.minCode[length])];
      return Decoded::ok;
    }
  }
  return Decoded::invalid;
}

// Consumes one 8×8 block without computing coefficients. The DC symbol gives the bit count of the
// difference that follows, at most 11. Each AC symbol gives a zero run in its high four bits and
// the coefficient's bit count in its low four: 0x00 ends the block early, 0xF0 skips 16 zeros, and
// 0x23 skips two zeros and reads 3 bits. A run that passes the 63rd coefficient, or a bit count
// over 10, is invalid.
Decoded decodeBlock(BitReader& reader, const HuffmanTable& dc, const HuffmanTable& ac) {
  std::uint8_t symbol = 0;
  if (const Decoded d = decodeSymbol(reader, dc, symbol); d != Decoded::ok) return d;
  if (symbol > 11) return Decoded::invalid;
  if (const auto s = reader.bits(symbol); s != BitReader::Status::ok) return fromStatus(s);
  for (unsigned k = 1; k < 64;) {
    if (const Decoded d = decodeSymbol(reader, ac, symbol); d != Decoded::ok) return d;
    const unsigned run = symbol >> 4;
    const unsigned magnitude = symbol & 15u;
    if (magnitude == 0) {
      if (run != 15) break;  // end of block
      k += 16;
      if (k > 64) return Decoded::invalid;
      continue;
    }
    k += run;
    if (k > 63 || magnitude > 10) return Decoded::invalid;
    if (const auto s = reader.bits(magnitude); s != BitReader::Status::ok) return fromStatus(s);
    ++k;
  }
  return Decoded::ok;
}

// Skips fill bytes; the marker's second byte at `at`, if there is one.
std::optional<std::uint8_t> markerAt(const OrderBytes& bytes, std::uint64_t& at) {
  if (bytes.u8(at) != std::uint8_t{0xFF}) return std::nullopt;
  while (bytes.u8(at + 1) == std::uint8_t{0xFF}) ++at;
  return bytes.u8(at + 1);
}

class JpegCheck {
 public:
  JpegCheck(const OrderBytes& bytes, std::uint64_t fileSize) : bytes_(bytes), fileSize_(fileSize) {}

  // holds is given the offset confirmed so far when the bytes run out before the order can fail.
  // breaks is given that offset and where the fault begins. whole is given when EOI ends exactly
  // at fileSize.
  OrderVerdict run() {
    if (!bytes_.has(0, 2)) return OrderVerdict::holds(0);
    if (*bytes_.be(0, 2) != 0xFFD8) return OrderVerdict::breaks(0, 0);
    std::uint64_t at = 2;
    for (std::uint32_t segment = 0; segment < mostSegments; ++segment) {
      if (!bytes_.has(at, 2)) return OrderVerdict::holds(verified_);
      const std::uint64_t markerStart = at;
      const auto marker = markerAt(bytes_, at);
      if (!marker) return OrderVerdict::breaks(verified_, markerStart);
      if (*marker == 0xD9) {
        at += 2;
        // Bytes after EOI are not the picture's: nothing confirms them.
        return at == fileSize_ ? OrderVerdict::whole(fileSize_) : OrderVerdict::holds(at);
      }
      // A second SOI, a lone stuffing code or a restart marker cannot stand between segments.
      if (*marker == 0xD8 || *marker == 0x00 || (*marker >= 0xD0 && *marker <= 0xD7)) {
        return OrderVerdict::breaks(verified_, markerStart);
      }
      // The length counts its own two bytes but not the marker's, so the segment ends 2 + length
      // bytes after the marker's start.
      const auto length = bytes_.be(at + 2, 2);
      if (!length) return OrderVerdict::holds(verified_);
      const std::uint64_t end = at + 2 + *length;
      // A length that is impossible or reaches past the file breaks the order. One that merely is
      // not all present yet, checked next, only holds.
      if (*length < 2 || end > fileSize_) return OrderVerdict::breaks(verified_, markerStart);
      if (!bytes_.has(at, 2 + *length)) return OrderVerdict::holds(verified_);
      if (!takeSegment(*marker, at + 4, *length - 2)) return OrderVerdict::breaks(verified_, markerStart);
      at = end;
      // verified_ advances only past a segment that was taken whole.
      verified_ = at;
      if (*marker == 0xDA) {
        const ScanEnd scan = frame_.huffmanSequential ? decodeScan(at) : walkScan(at);
        if (scan.kind == ScanEnd::Kind::broken) return OrderVerdict::breaks(scan.verified, scan.at);
        if (scan.kind == ScanEnd::Kind::needMore) return OrderVerdict::holds(scan.verified);
        // scan.at is the start of the marker that ended the scan, and the loop reads that marker
        // next.
        at = scan.at;
        verified_ = at;
      }
    }
    return OrderVerdict::holds(verified_);
  }

 private:
  // These are JPEG marker codes: C4 is DHT, DD is DRI and DA is SOS. C0–CF less C4, C8 and CC are
  // frame headers. Any other segment is accepted without looking inside it.
  bool takeSegment(std::uint8_t marker, std::uint64_t at, std::uint64_t length) {
    if (marker == 0xC4) return takeHuffmanTables(at, length);
    if (marker == 0xDD) {
      if (length < 2) return false;
      // An interval of 0 turns restart checking off in decodeScan.
      restartInterval_ = static_cast<std::uint32_t>(*bytes_.be(at, 2));
      return true;
    }
    if (marker == 0xDA) return takeScanHeader(at, length);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return takeFrame(marker, at, length);
    }
    return true;
  }

  // An SOF holds a precision byte, the height, the width, the component count, and then three
  // bytes per component: id, sampling byte and quantisation table. The precision and the table are
  // not read. A new frame replaces the previous one whole.
  bool takeFrame(std::uint8_t marker, std::uint64_t at, std::uint64_t length) {
    if (length < 6) return false;
    frame_ = {};
    frame_.seen = true;
    frame_.huffmanSequential = marker == 0xC0 || marker == 0xC1;
    frame_.height = static_cast<std::uint32_t>(*bytes_.be(at + 1, 2));
    frame_.width = static_cast<std::uint32_t>(*bytes_.be(at + 3, 2));
    const std::uint8_t count = *bytes_.u8(at + 5);
    // The length must cover every component's three bytes, and a zero width is refused.
    if (count == 0 || count > 4 || length < 6 + 3u * count || frame_.width == 0) return false;
    frame_.componentCount = count;
    for (std::size_t i = 0; i < count; ++i) {
      Component& c = frame_.components[i];
      c.id = *bytes_.u8(at + 6 + 3 * i);
      const std::uint8_t sampling = *bytes_.u8(at + 7 + 3 * i);
      c.h = sampling >> 4;
      c.v = sampling & 15u;
      if (c.h == 0 || c.h > 4 || c.v == 0 || c.v > 4) return false;
      frame_.hMax = std::max(frame_.hMax, c.h);
      frame_.vMax = std::max(frame_.vMax, c.v);
    }
    // A frame whose height comes later (DNL) is walked, not decoded.
    if (frame_.height == 0) frame_.huffmanSequential = false;
    return true;
  }

  // One DHT segment may hold several tables back to back. Each starts with a byte of class (0 DC,
  // 1 AC) and id, followed by its counts and symbols. A table that runs past the segment's end
  // fails the segment, and a later table with the same class and id replaces the earlier one.
  bool takeHuffmanTables(std::uint64_t at, std::uint64_t length) {
    const std::uint64_t end = at + length;
    while (at < end) {
      const std::uint8_t classAndId = *bytes_.u8(at);
      const std::uint8_t tableClass = classAndId >> 4;
      const std::uint8_t id = classAndId & 15u;
      if (tableClass > 1 || id > 3 || !bytes_.has(at + 1, 16)) return false;
      std::uint64_t used = 0;
      HuffmanTable& table = tableClass == 0 ? dcTables_[id] : acTables_[id];
      if (!buildTable(bytes_, at + 1, table, used) || at + 1 + used > end) return false;
      at += 1 + used;
    }
    return true;
  }

  bool takeScanHeader(std::uint64_t at, std::uint64_t length) {
    const std::uint8_t count = *bytes_.u8(at);
    // The scan header must follow a frame and hold its component pairs plus three trailing bytes,
    // which are not read.
    if (count == 0 || count > 4 || length < 1 + 2u * count + 3 || !frame_.seen) return false;
    scan_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t id = *bytes_.u8(at + 1 + 2 * i);
      const std::uint8_t tables = *bytes_.u8(at + 2 + 2 * i);
      // frameIndex starts at componentCount, meaning not found, until an id matches.
      ScanComponent component{.frameIndex = frame_.componentCount, .dcTable = static_cast<std::uint8_t>(tables >> 4),
                              .acTable = static_cast<std::uint8_t>(tables & 15u)};
      for (std::size_t f = 0; f < frame_.componentCount; ++f) {
        if (frame_.components[f].id == id) component.frameIndex = f;
      }
      if (component.frameIndex == frame_.componentCount || component.dcTable > 3 || component.acTable > 3) return false;
      scan_.push_back(component);
    }
    return true;
  }

  // Entropy-coded data of a scan that is not decoded here (progressive,
  // arithmetic): stuffed bytes, restart markers in sequence, up to the
  // next marker.
  ScanEnd walkScan(std::uint64_t at) {
    // Only restart markers move verified, because a well-sequenced RSTn is the only sign that the
    // bytes before it belong here. The codes must run D0 to D7 and then wrap back to D0.
    std::uint32_t restarts = 0;
    std::uint64_t verified = at;
    while (true) {
      const auto b = bytes_.u8(at);
      if (!b) return {ScanEnd::Kind::needMore, at, verified};
      if (*b != 0xFF) {
        ++at;
        continue;
      }
      const std::uint64_t markerStart = at;
      const auto marker = markerAt(bytes_, at);
      if (!marker) return {ScanEnd::Kind::needMore, at, verified};
      if (*marker == 0x00) {
        at += 2;
      } else if (*marker >= 0xD0 && *marker <= 0xD7) {
        if (*marker != 0xD0 + (restarts % 8)) return {ScanEnd::Kind::broken, markerStart, verified};
        ++restarts;
        at += 2;
        verified = at;
      } else {
        return {ScanEnd::Kind::marker, markerStart, verified};
      }
    }
  }

  // A scan of one component is not interleaved: its blocks cover that component's own subsampled
  // size, one per MCU. For example, width 100 with h 1 and hMax 2 gives 50 columns, so ceil(50/8)
  // = 7 blocks across. An interleaved MCU spans 8·hMax by 8·vMax pixels and holds h × v blocks of
  // each component, so width 100 with hMax 2 gives ceil(100/16) = 7 MCUs across.
  std::uint64_t mcuCount(std::vector<std::uint32_t>& blocksPerComponent) const {
    blocksPerComponent.clear();
    if (scan_.size() == 1) {
      const Component& c = frame_.components[scan_[0].frameIndex];
      const std::uint64_t wide = ceilDiv(ceilDiv(std::uint64_t{frame_.width} * c.h, frame_.hMax), 8);
      const std::uint64_t high = ceilDiv(ceilDiv(std::uint64_t{frame_.height} * c.v, frame_.vMax), 8);
      blocksPerComponent.push_back(1);
      return wide * high;
    }
    for (const ScanComponent& s : scan_) {
      const Component& c = frame_.components[s.frameIndex];
      blocksPerComponent.push_back(std::uint32_t{c.h} * c.v);
    }
    return ceilDiv(frame_.width, 8u * frame_.hMax) * ceilDiv(frame_.height, 8u * frame_.vMax);
  }

  ScanEnd decodeScan(std::uint64_t at) {
    for (const ScanComponent& s : scan_) {
      // Every table the scan names must have been defined by an earlier DHT.
      if (!dcTables_[s.dcTable].defined || !acTables_[s.acTable].defined) return {ScanEnd::Kind::broken, at, at};
    }
    std::vector<std::uint32_t> blocks;
    const std::uint64_t mcus = mcuCount(blocks);
    // Foreign entropy-coded data may decode for a while before it fails:
    // only a restart marker in its place confirms what lies before it.
    std::uint64_t restartVerified = at;
    BitReader reader(bytes_, at);
    std::uint32_t restarts = 0;
    for (std::uint64_t mcu = 0; mcu < mcus; ++mcu) {
      // After every restartInterval_ MCUs, the rest of the current byte is padding and the next
      // RSTn in sequence must follow. Its arrival confirms the bytes before it.
      if (restartInterval_ != 0 && mcu != 0 && mcu % restartInterval_ == 0) {
        reader.align();
        std::uint64_t markerPosition = reader.at();
        const auto marker = markerAt(bytes_, markerPosition);
        if (!marker) {
          // Absent bytes only wait for more, while present bytes that are not a marker break the
          // order.
          if (!bytes_.has(markerPosition, 2)) return {ScanEnd::Kind::needMore, reader.at(), restartVerified};
          return {ScanEnd::Kind::broken, reader.at(), restartVerified};
        }
        if (*marker != 0xD0 + (restarts % 8)) return {ScanEnd::Kind::broken, reader.at(), restartVerified};
        ++restarts;
        reader.restartAt(markerPosition + 2);
        restartVerified = markerPosition + 2;
      }
      for (std::size_t s = 0; s < scan_.size(); ++s) {
        for (std::uint32_t b = 0; b < blocks[s]; ++b) {
          const Decoded d = decodeBlock(reader, dcTables_[scan_[s].dcTable], acTables_[scan_[s].acTable]);
          if (d == Decoded::needMore) return {ScanEnd::Kind::needMore, reader.at(), restartVerified};
          if (d != Decoded::ok) return {ScanEnd::Kind::broken, reader.at(), restartVerified};
        }
      }
    }
    // After the last MCU, padding bits are dropped and a marker must follow at once; the bytes
    // before its start are confirmed.
    reader.align();
    std::uint64_t end = reader.at();
    const std::uint64_t confirmed = end;
    const auto marker = markerAt(bytes_, end);
    if (!marker) {
      if (!bytes_.has(end, 2)) return {ScanEnd::Kind::needMore, end, confirmed};
      return {ScanEnd::Kind::broken, end, confirmed};
    }
    return {ScanEnd::Kind::marker, end, confirmed};
  }

  const OrderBytes& bytes_;
  const std::uint64_t fileSize_;
  // The two SOI bytes are confirmed from the start.
  std::uint64_t verified_ = 2;
  Frame frame_;
  std::array<HuffmanTable, 4> dcTables_{};
  std::array<HuffmanTable, 4> acTables_{};
  std::vector<ScanComponent> scan_;
  std::uint32_t restartInterval_ = 0;
};

}  // namespace

// Tells whether a cluster could lie inside entropy-coded data, where every 0xFF is followed by
// 0x00 stuffing, another 0xFF or a restart marker. The first EOI accepts the cluster, and any
// other marker refuses it. A 0xFF in the last byte has no following byte here and is not judged.
bool mayContinueJpeg(std::span<const std::uint8_t> cluster) {
  for (std::size_t at = 0; at + 1 < cluster.size(); ++at) {
    if (cluster[at] != 0xFF) continue;
    const std::uint8_t next = cluster[at + 1];
    if (next == 0xD9) return true;  // the end of the picture: the rest is slack
    if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return false;
  }
  return true;
}

OrderVerdict checkJpegOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  // fileSize bounds where segments may end and tells a whole file from one that only holds so far.
  return JpegCheck(bytes, fileSize).run();
}

}  // namespace orvicel
